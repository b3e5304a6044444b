// A file system of two files whose reads fail as a dying disk or a hung share fails them:
// "broken.png" answers every read with EIO, "hung.png" never answers one. Each claims 64 KiB.
// Run as: failing-mount MOUNTPOINT (stays in the foreground until it is ended).
#define FUSE_USE_VERSION 35
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t claimedSize = 64 * 1024;

bool isServed(const char* path)
{
    return std::strcmp(path, "/broken.png") == 0 || std::strcmp(path, "/hung.png") == 0;
}

int getattr(const char* path, struct stat* info, fuse_file_info*)
{
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
    } else if (isServed(path)) {
        info->st_mode = S_IFREG | 0644;
        info->st_nlink = 1;
        info->st_size = claimedSize;
    } else {
        return -ENOENT;
    }
    info->st_uid = ::getuid();
    info->st_gid = ::getgid();
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    for (const char* name : {".", "..", "broken.png", "hung.png"})
        fill(buffer, name, nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int open(const char* path, fuse_file_info* file)
{
    if (!isServed(path))
        return -ENOENT;
    file->direct_io = 0;
    file->keep_cache = 0;
    return 0;
}

int read(const char* path, char*, size_t, off_t, fuse_file_info*)
{
    if (std::strcmp(path, "/hung.png") == 0)
        for (;;)
            ::pause();
    return -EIO;
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    fuse_operations operations {};
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    char* arguments[] = {argv[0], const_cast<char*>("-f"), argv[1], nullptr};
    return fuse_main(3, arguments, &operations, nullptr);
}
