#pragma once

#include "io/WriteResult.h"
#include "settings/Localization.h"
#include "settings/Shortcut.h"

#include <QObject>
#include <QString>
#include <QUrl>

// Carries the two settings notifications. Delivery is synchronous: every receiver has run
// when the emitting call returns (the settings window reads the hot-key result right after
// storing a shortcut).
class SettingsNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The language, a shortcut or the save folder changed, or the settings were reset.
    void settingsChanged();
    // The shortcut recorder started (true) or stopped (false) waiting for a key.
    void shortcutRecording(bool recording);
    // A change could not be written to the settings file `fileName` (a read-only folder, say);
    // it is dropped, so everything reads as it did before the change.
    void writeFailed(const QString& fileName);
};

// The persisted settings of the user. Every getter reads the store anew, every setter writes
// at once; a stored value that cannot be read gives its default and stays as it is. A stored
// shortcut that is no usable hot key (Shortcut::isUsableHotKey) counts as unreadable.
namespace Settings {

inline constexpr char settingsChangedName[] = "TavelinSettingsChanged";
inline constexpr char shortcutRecordingName[] = "TavelinShortcutRecording";

// The object whose signals carry settingsChanged and shortcutRecording; it lives as long as
// the process.
SettingsNotifier& notifier();

Lang language();
void setLanguage(Lang lang);

Shortcut areaShortcut();
void setAreaShortcut(const Shortcut& shortcut);
Shortcut fullShortcut();
void setFullShortcut(const Shortcut& shortcut);

// The folder "Tavelin" in the user's Pictures folder; not created here.
QUrl defaultFolder();
QUrl saveFolder();
void setSaveFolder(const QUrl& folder);

// Stored trimmed and without trailing slashes; no notification.
QString shareServer();
void setShareServer(const QString& server);
// Kept by TokenStore, not here; stored trimmed; no notification. A key that is not well
// formed (TokenStore::isWellFormed) is refused.
QString shareToken();
WriteResult setShareToken(const QString& token);
// Both a server and an access key are set.
bool shareConfigured();

// Whether the notice that the desktop has no system tray was shown once; no notification.
bool noTrayNoticeShown();
void setNoTrayNoticeShown();

// Back to the default shortcuts and folder; language, server, key and the no-tray notice stay.
void resetToDefaults();

// Drops what was read of the settings file, so that the next getter reads the file anew, as a
// new process would.
void forgetStore();

}
