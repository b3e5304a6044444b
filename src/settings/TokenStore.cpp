#include "settings/TokenStore.h"

#include "io/AtomicFile.h"
#include "io/FileHandle.h"
#include "io/Folders.h"
#include "settings/Keychain.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace TokenStore {
namespace {

std::optional<QString> cached;
Finding finding = Finding::nothing;

const QString keychainService = QStringLiteral("org.tavelin.Tavelin");
const QString fileName = QStringLiteral("share-token");

QString filePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavelin");
    // A folder that cannot be made shows as the write's failure.
    static_cast<void>(Folders::make(folder, AtomicFile::Readers::ownerOnly));
    return folder + QLatin1Char('/') + fileName;
}

// The trimmed contents; none when the file is missing, unreadable, not UTF-8, a link, or not
// the user's own (a link planted to another user's file would send that user's key). A key
// that is not well formed reads as no key. A file that others could read is made private.
std::optional<QString> readFile(const QString& path)
{
    const FileHandle handle = FileHandle::openOwnRegularFile(path);
    QFile file;
    struct stat info {};
    if (!handle.isValid() || ::fstat(handle.fd(), &info) != 0
        || !file.open(handle.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::fchmod(handle.fd(), 0600) == 0)
        finding = Finding::madePrivate;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QString key = text.trimmed();
    if (isWellFormed(key) || key.isEmpty())
        return key;
    finding = Finding::malformed;
    return QString();
}

QString migrateFromKeychain()
{
    const QString key = Keychain::findPassword(keychainService, fileName).trimmed();
    if (key.isEmpty())
        return {};
    if (!isWellFormed(key))
        return {};
    // Kept for this process even when the file cannot be written; the keyring still holds it
    // for the next start.
    static_cast<void>(write(key));
    return key;
}

}

bool isWellFormed(const QString& key)
{
    const QList<uint> characters = key.toUcs4();
    return !characters.isEmpty() && std::all_of(characters.cbegin(), characters.cend(), [](uint c) {
        return QChar::isPrint(char32_t(c)) && !QChar::isSpace(char32_t(c));
    });
}

QString read()
{
    if (!cached) {
        finding = Finding::nothing;
        // An empty file counts as read: only a missing or unreadable one sends us to the keyring.
        const std::optional<QString> fromFile = readFile(filePath());
        cached = fromFile ? *fromFile : migrateFromKeychain();
    }
    return *cached;
}

WriteResult write(const QString& value)
{
    if (!value.isEmpty() && !isWellFormed(value))
        return WriteResult::failed(EINVAL);
    cached = value;
    finding = Finding::nothing;
    const QString path = filePath();
    if (value.isEmpty()) {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            return WriteResult::failed(errno);
        return WriteResult::done();
    }
    // Never readable by others, and a reader never sees half a key.
    return AtomicFile::replace(path, value.toUtf8(), AtomicFile::Readers::ownerOnly);
}

Finding lastFinding()
{
    return finding;
}

void forgetCached()
{
    cached.reset();
    finding = Finding::nothing;
}

}
