#include "settings/TokenStore.h"

#include "io/PrivateFile.h"
#include "settings/Keychain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace TokenStore {
namespace {

std::optional<QString> cached;

const QString keychainService = QStringLiteral("org.tavelin.Tavelin");
const QString fileName = QStringLiteral("share-token");

// Creates the missing folders of `path`, each readable by the owner alone; folders that exist
// stay as they are.
void makeFolder(const QString& path)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString prefix;
    for (const QString& part : parts) {
        prefix += part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        const QByteArray native = QFile::encodeName(prefix);
        if (::mkdir(native.constData(), 0700) == 0)
            ::chmod(native.constData(), 0700); // umask may have taken bits away
    }
}

QString filePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavelin");
    makeFolder(folder);
    return folder + QLatin1Char('/') + fileName;
}

// The trimmed contents; none when the file is missing, unreadable or not UTF-8.
std::optional<QString> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed();
}

QString migrateFromKeychain()
{
    const QString key = Keychain::findPassword(keychainService, fileName).trimmed();
    if (key.isEmpty())
        return {};
    write(key);
    return key;
}

}

QString read()
{
    if (!cached) {
        // An empty file counts as read: only a missing or unreadable one sends us to the keyring.
        const std::optional<QString> fromFile = readFile(filePath());
        cached = fromFile ? *fromFile : migrateFromKeychain();
    }
    return *cached;
}

void write(const QString& value)
{
    cached = value;
    const QString path = filePath();
    if (value.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
    else
        // Never readable by others, and a reader never sees half a key.
        PrivateFile::replace(path, value.toUtf8());
}

void forgetCached()
{
    cached.reset();
}

}
