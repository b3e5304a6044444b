#include "settings/Settings.h"

#include "settings/TokenStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace Settings {
namespace {

const QString languageKey = QStringLiteral("language");
const QString areaShortcutKey = QStringLiteral("areaShortcut");
const QString fullShortcutKey = QStringLiteral("fullShortcut");
const QString saveFolderKey = QStringLiteral("saveFolder");
const QString shareServerKey = QStringLiteral("shareServer");

QSettings& store()
{
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                              QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
    return settings;
}

void write(const QString& key, const QVariant& value)
{
    store().setValue(key, value);
    store().sync();
}

// The text under `key`; empty when absent or not a text.
QString storedText(const QString& key)
{
    const QVariant value = store().value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<Shortcut> load(const QString& key)
{
    const QVariant value = store().value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return Shortcut::fromJson(value.toByteArray());
}

void storeShortcut(const Shortcut& shortcut, const QString& key)
{
    write(key, shortcut.toJson());
    emit notifier().settingsChanged();
}

}

SettingsNotifier& notifier()
{
    static SettingsNotifier object;
    return object;
}

Lang language()
{
    return langFromRaw(storedText(languageKey)).value_or(Lang::uk);
}

void setLanguage(Lang lang)
{
    write(languageKey, rawValue(lang));
    emit notifier().settingsChanged();
}

Shortcut areaShortcut()
{
    return load(areaShortcutKey).value_or(Shortcut::defaultArea());
}

void setAreaShortcut(const Shortcut& shortcut)
{
    storeShortcut(shortcut, areaShortcutKey);
}

Shortcut fullShortcut()
{
    return load(fullShortcutKey).value_or(Shortcut::defaultFull());
}

void setFullShortcut(const Shortcut& shortcut)
{
    storeShortcut(shortcut, fullShortcutKey);
}

QUrl defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(pictures + QStringLiteral("/Tavelin"));
}

QUrl saveFolder()
{
    const QVariant value = store().value(saveFolderKey);
    if (value.typeId() == QMetaType::QUrl) {
        const QUrl folder = value.toUrl();
        if (folder.isLocalFile() && !folder.toLocalFile().isEmpty())
            return folder;
    }
    return defaultFolder();
}

void setSaveFolder(const QUrl& folder)
{
    write(saveFolderKey, folder);
    emit notifier().settingsChanged();
}

QString shareServer()
{
    return storedText(shareServerKey);
}

void setShareServer(const QString& server)
{
    QString normalised = server.trimmed();
    while (normalised.endsWith(QLatin1Char('/')))
        normalised.chop(1);
    write(shareServerKey, normalised);
}

QString shareToken()
{
    return TokenStore::read();
}

void setShareToken(const QString& token)
{
    TokenStore::write(token.trimmed());
}

bool shareConfigured()
{
    return !shareServer().isEmpty() && !TokenStore::read().isEmpty();
}

void resetToDefaults()
{
    store().remove(areaShortcutKey);
    store().remove(fullShortcutKey);
    store().remove(saveFolderKey);
    store().sync();
    emit notifier().settingsChanged();
}

}
