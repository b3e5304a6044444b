/*
 * Keeps each image as one file of the folder, with the modification time standing for the time it
 * was stored. A put writes under the partial prefix and renames at the end, so get, which opens
 * only final names, meets no half-written file. The sweep walks the folder and deletes both kinds
 * of file by age. No lock is held, since the steps rely on the file system's own atomic rename and
 * unlink.
 */
#include "server/FolderStore.h"

#include "server/ImageName.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files being written carry this prefix until they are renamed into place; one left behind by
// a crash is swept with the old images.
constexpr std::string_view partialPrefix = ".partial-";

// Owns the descriptor and closes it on every way out of the scope; a copy would close it twice.
struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as failure too, or the loop could spin forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// Fills `bytes` to the size it already has; a file that ends earlier is a failure, not a shorter
// result.
bool readAll(int fd, std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

ImageStore::Time modified(const struct stat& status)
{
    return ImageStore::Time(std::chrono::duration_cast<ImageStore::Time::duration>(
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

}

FolderStore::FolderStore(std::string folder)
    : m_folder(std::move(folder))
{
}

std::string FolderStore::prepare() const
{
    // Makes the last level only, so a missing parent ends in the error text. A folder that already
    // exists goes on to the access check.
    if (::mkdir(m_folder.c_str(), 0750) != 0 && errno != EEXIST)
        return "cannot create the folder " + m_folder + ": " + std::strerror(errno);
    if (::access(m_folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return "cannot use the folder " + m_folder + ": " + std::strerror(errno);
    return {};
}

std::string FolderStore::path(const std::string& name) const
{
    return m_folder + "/" + name;
}

bool FolderStore::put(const std::string& name, std::string_view png)
{
    const std::string partial = path(std::string(partialPrefix) + name);
    // O_EXCL makes the put fail when a partial file of this name already exists, instead of
    // writing into it.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd < 0)
        return false;
    bool written;
    {
        FileCloser closer{fd};
        // Flushed before the rename, so that a link handed out survives a crash.
        written = writeAll(fd, png) && ::fsync(fd) == 0;
    }
    if (!written || ::rename(partial.c_str(), path(name).c_str()) != 0) {
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

ImageStore::Lookup FolderStore::get(const std::string& name, bool withBytes)
{
    const int fd = ::open(path(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only an absent file is missing. Other errors, such as the symbolic link that O_NOFOLLOW
    // refuses, report the store as failed.
    if (fd < 0)
        return errno == ENOENT ? Lookup::missing() : Lookup::failed();
    FileCloser closer{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Lookup::failed();
    Lookup lookup{Lookup::Status::found, {}, std::uint64_t(status.st_size), modified(status)};
    if (withBytes) {
        lookup.bytes.resize(lookup.size);
        if (!readAll(fd, lookup.bytes))
            return Lookup::failed();
    }
    return lookup;
}

ImageStore::Sweep FolderStore::removeStoredBefore(Time cutoff)
{
    Sweep sweep;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(m_folder.c_str()), ::closedir);
    if (!folder) {
        sweep.failed = true;
        return sweep;
    }
    const int folderFd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string_view name = entry->d_name;
        // The prefix is dropped for the name check alone; the calls below still use the full
        // d_name.
        if (name.starts_with(partialPrefix))
            name.remove_prefix(partialPrefix.size());
        if (!ImageName::valid(name))
            continue;
        struct stat status;
        // A file dated exactly at the cutoff stays.
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || modified(status) >= cutoff)
            continue;
        // A file that vanished since it was listed is neither counted nor a failure.
        if (::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++sweep.removed;
        else if (errno != ENOENT)
            sweep.failed = true;
    }
    return sweep;
}
