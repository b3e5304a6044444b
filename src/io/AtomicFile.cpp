#include "io/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

// A write may store fewer bytes than asked without an error (the disk filled up on the way);
// the next call then says why.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Moves the finished file to its name unless something is there. Folders on file systems
// without an atomic no-replace rename still allow a hard link, which fails the same way.
bool publish(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool overwrite(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}

// Longer than any write of a screenshot takes.
constexpr int abandonedAfterSeconds = 60;

// The last part of a partner's name: a random number in base 36.
const QRegularExpression partnerEnd(QStringLiteral("\\.[0-9a-z]{1,13}$"));

// Creates a new hidden partner of `target` in its folder, so that the final rename stays on
// one file system; the open's mode goes through the umask like any new file's. Sets `name`.
int createPartner(const QFileInfo& target, mode_t mode, QByteArray& name)
{
    const QString prefix = target.absolutePath() + "/." + target.fileName() + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(prefix + QString::number(QRandomGenerator::global()->generate64(), 36));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes `bytes` into a new partner beside `path` and hands it to `moveIntoPlace`; the partner
// is removed when anything fails.
WriteResult writeBeside(const QString& path, const QByteArray& bytes, Readers readers, Durability durability,
                        bool (*moveIntoPlace)(const QByteArray&, const QByteArray&))
{
    const QFileInfo target(path);
    QByteArray partName;
    const int fd = createPartner(target, readers == Readers::ownerOnly ? 0600 : 0666, partName);
    if (fd < 0)
        return WriteResult::failed(errno);
    const bool written = writeAll(fd, bytes) && (durability == Durability::handedOver || ::fsync(fd) == 0);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written)
        error = errno;
    if (error == 0 && moveIntoPlace(partName, QFile::encodeName(target.absoluteFilePath())))
        return WriteResult::done();
    if (error == 0)
        error = errno;
    ::unlink(partName.constData());
    return WriteResult::failed(error);
}

}

WriteResult createNew(const QString& path, const QByteArray& bytes, Readers readers, Durability durability)
{
    return writeBeside(path, bytes, readers, durability, publish);
}

WriteResult replace(const QString& path, const QByteArray& bytes, Readers readers)
{
    return writeBeside(path, bytes, readers, Durability::flushedToDisk, overwrite);
}

void removeAbandonedPartners(const QString& folder, const QString& targetPattern)
{
    const QDir dir(folder);
    const time_t abandoned = ::time(nullptr) - abandonedAfterSeconds;
    const QStringList partners = dir.entryList({"." + targetPattern + ".*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : partners) {
        if (!partnerEnd.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && info.st_mtime < abandoned)
            ::unlink(path.constData());
    }
}

}
