/*
 * Keeps the user's preferences in one QSettings store, opened on first use and shared by the
 * functions here; the access key goes through TokenStore instead. Reads check the type of what
 * they find, and mostly its content, so a damaged entry acts like a missing one and yields the
 * default. Writes go through commit(), which syncs at once and restores the old values on failure.
 * Setters that announce settingsChanged do so after that, so listeners read what was really kept.
 */
#include "settings/Settings.h"

#include "settings/SettingsFile.h"
#include "settings/TokenStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <functional>
#include <memory>

namespace Settings {
namespace {

const QString languageKey = QStringLiteral("language");
const QString areaShortcutKey = QStringLiteral("areaShortcut");
const QString fullShortcutKey = QStringLiteral("fullShortcut");
const QString saveFolderKey = QStringLiteral("saveFolder");
const QString shareServerKey = QStringLiteral("shareServer");
const QString noTrayNoticeShownKey = QStringLiteral("noTrayNoticeShown");

// Holds the store apart from store() so that commit() and forgetStore() can drop it; the next
// store() then opens a new one. A reference from store() must not be kept across such a reset.
std::unique_ptr<QSettings>& storeSlot()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QSettings& store()
{
    std::unique_ptr<QSettings>& settings = storeSlot();
    if (!settings)
        settings = std::make_unique<QSettings>(SettingsFile::format(), QSettings::UserScope,
                                               QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
    return *settings;
}

// Makes `edit`, which touches only `keys`, and writes it to the file. When the file cannot be
// written the keys get their old values back, so that nothing reads a value the file does not
// hold.
void commit(const QStringList& keys, const std::function<void(QSettings&)>& edit)
{
    // A store keeps the first failure it met for good: after one, only a new store tells
    // whether the file can be written now.
    if (store().status() != QSettings::NoError)
        storeSlot().reset();
    // Read only after the possible reset above, so the old values come from the store that will be
    // written.
    QList<QVariant> before;
    for (const QString& key : keys)
        before.append(store().value(key));
    edit(store());
    // QSettings would otherwise write later, and the status below would not yet tell whether this
    // edit reached the file.
    store().sync();
    if (store().status() == QSettings::NoError)
        return;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // An invalid value means the key was absent, so it is removed again, not stored as an
        // empty entry.
        if (before[i].isValid())
            store().setValue(keys[i], before[i]);
        else
            store().remove(keys[i]);
    }
    // Sent after the old values are back, so a handler that reads the settings sees those.
    emit notifier().writeFailed(store().fileName());
}

void write(const QString& key, const QVariant& value)
{
    commit({key}, [&](QSettings& settings) { settings.setValue(key, value); });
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
    // A shortcut is stored as JSON bytes. A wrong type, unreadable JSON or a combination unfit as
    // a hot key all lead the caller to its default.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const std::optional<Shortcut> shortcut = Shortcut::fromJson(value.toByteArray());
    if (!shortcut || !shortcut->isUsableHotKey())
        return std::nullopt;
    return shortcut;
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
        // A remote address or an empty path can't serve as the folder, so either gives the
        // default.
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
    // Drops every trailing slash: "host//" becomes "host", and "/" becomes empty, which
    // shareConfigured() counts as no server.
    while (normalised.endsWith(QLatin1Char('/')))
        normalised.chop(1);
    write(shareServerKey, normalised);
}

QString shareToken()
{
    return TokenStore::read();
}

WriteResult setShareToken(const QString& token)
{
    return TokenStore::write(token.trimmed());
}

bool shareConfigured()
{
    return !shareServer().isEmpty() && !TokenStore::read().isEmpty();
}

bool noTrayNoticeShown()
{
    const QVariant value = store().value(noTrayNoticeShownKey);
    // Accepts the text "true" as well as a real boolean, since a settings file may hand values
    // back as text.
    return value.typeId() == QMetaType::Bool ? value.toBool() : value.toString() == QLatin1String("true");
}

void setNoTrayNoticeShown()
{
    write(noTrayNoticeShownKey, true);
}

void resetToDefaults()
{
    // One commit for the three keys: they are removed together or, on failure, restored together.
    // Language, server and access key stay.
    const QStringList keys{areaShortcutKey, fullShortcutKey, saveFolderKey};
    commit(keys, [&](QSettings& settings) {
        for (const QString& key : keys)
            settings.remove(key);
    });
    emit notifier().settingsChanged();
}

void forgetStore()
{
    storeSlot().reset();
}

}
