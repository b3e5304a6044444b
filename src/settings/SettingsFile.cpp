#include "settings/SettingsFile.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

namespace SettingsFile {
namespace {

// Put before every value, so that Qt's reader hands each back as the text it is, unescaped but
// never decoded; a value can begin nowhere else, not even after a line continuation.
constexpr char shield = 'X';
const QString variantStart = QStringLiteral("@Variant(");
const QString bytesStart = QStringLiteral("@ByteArray(");
// What Qt's streams of the settings file begin a URL with: its type number, not null.
const QByteArray urlHeader("\0\0\0\x11\0", 5);

QByteArray shielded(const QByteArray& file)
{
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines)
        if (const qsizetype equals = line.indexOf('='); equals >= 0)
            line.insert(equals + 1, shield);
    return lines.join('\n');
}

// A value as Qt would have decoded it, for the kinds this program stores: text, bytes, a URL.
std::optional<QVariant> decoded(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (!text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    if (text.startsWith(bytesStart))
        return text.mid(bytesStart.size(), text.size() - bytesStart.size() - 1).toLatin1();
    if (!text.startsWith(variantStart))
        return std::nullopt;
    const QByteArray data = text.mid(variantStart.size(), text.size() - variantStart.size() - 1).toLatin1();
    if (!data.startsWith(urlHeader))
        return std::nullopt;
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_4_0);
    QVariant url;
    stream >> url;
    return stream.status() == QDataStream::Ok && url.typeId() == QMetaType::QUrl ? std::optional(url) : std::nullopt;
}

// Qt's own INI reader and writer work on files; these two go through a scratch file.
bool read(QIODevice& device, QSettings::SettingsMap& map)
{
    QTemporaryFile scratch;
    if (!scratch.open() || scratch.write(shielded(device.readAll())) < 0 || !scratch.flush())
        return false;
    const QSettings ini(scratch.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys()) {
        const QVariant value = ini.value(key);
        if (value.typeId() != QMetaType::QString || !value.toString().startsWith(QLatin1Char(shield)))
            continue;
        if (const std::optional<QVariant> kept = decoded(value.toString().mid(1)))
            map.insert(key, *kept);
    }
    return ini.status() == QSettings::NoError;
}

bool write(QIODevice& device, const QSettings::SettingsMap& map)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    {
        QSettings ini(scratch.fileName(), QSettings::IniFormat);
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            ini.setValue(entry.key(), entry.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    // Qt saves a new file over the name: read it by its name, not through the handle.
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    return device.write(bytes) == bytes.size();
}

}

QSettings::Format format()
{
    static const QSettings::Format registered = QSettings::registerFormat(QStringLiteral("conf"), read, write);
    return registered;
}

}
