#include "io/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PrivateFile {
namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// Writes `bytes` into a new 0600 file beside `path` and hands it to `moveIntoPlace`; the
// partner is removed when anything fails.
template <typename MoveIntoPlace>
std::optional<QString> writeBeside(const QString& path, const QByteArray& bytes, MoveIntoPlace moveIntoPlace)
{
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    // A hidden partner in the same folder, so that the final rename stays on one file system.
    QByteArray partName =
        QFile::encodeName(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");

    // mkostemp creates the file with O_EXCL and mode 0600.
    const int fd = ::mkostemp(partName.data(), O_CLOEXEC);
    if (fd < 0)
        return errorText(errno);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written)
        error = errno;
    if (error == 0 && moveIntoPlace(partName, targetName))
        return std::nullopt;
    if (error == 0)
        error = errno;
    ::unlink(partName.constData());
    return errorText(error);
}

}

std::optional<QString> createNew(const QString& path, const QByteArray& bytes)
{
    return writeBeside(path, bytes, publish);
}

std::optional<QString> replace(const QString& path, const QByteArray& bytes)
{
    return writeBeside(path, bytes, [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData()) == 0;
    });
}

}
