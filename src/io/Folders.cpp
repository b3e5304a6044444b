/*
 * Builds a folder path level by level, and tells by type, owner and mode whether a folder is
 * closed to other users.
 */
#include "io/Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Folders {

WriteResult make(const QString& path, AtomicFile::Readers readers)
{
    const bool ownerOnly = readers == AtomicFile::Readers::ownerOnly;
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString prefix;
    for (const QString& part : parts) {
        // "/a/b" splits into "", "a" and "b": the empty part only gives the prefix its leading
        // slash.
        prefix += part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        const QByteArray native = QFile::encodeName(prefix);
        if (::mkdir(native.constData(), ownerOnly ? 0700 : 0777) == 0) {
            if (ownerOnly)
                ::chmod(native.constData(), 0700); // the umask may have taken bits away
        } else if (errno != EEXIST) {
            return WriteResult::failed(errno);
        }
    }
    // EEXIST also comes for a plain file, so the last word is stat's, which follows links.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return WriteResult::failed(errno);
    return S_ISDIR(info.st_mode) ? WriteResult::done() : WriteResult::failed(ENOTDIR);
}

bool isPrivate(const QString& path)
{
    struct stat info {};
    // The mask keeps the setuid, setgid and sticky bits, so 02700 fails too.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

}
