#pragma once

#include "settings/HotKeyWay.h"
#include "io/WriteResult.h"
#include "settings/Shortcut.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The settings window: language, the two capture shortcuts, the screenshots folder, the link
// server and its access key. Every change is stored at once; whatever alters what the window
// shows (language, folder, reset) builds its whole content anew from the settings.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    // Created on first use, after the application object; lives, with its window, for the rest
    // of the process.
    static SettingsWindowController& shared();

    // Builds the content from the current settings, centres the window and brings it to the
    // front.
    void show();
    // Writes settings-uk.png, settings-en.png and settings-ru.png of the window into `dir`,
    // then restores the language and closes the window. A file that cannot be written is
    // skipped; the first such failure is the result.
    WriteResult snapshots(const QString& dir);

    // Where the window learns which shortcuts the desktop refused at their last registration;
    // the running application hands it in. Without one, nothing counts as refused.
    void setHotKeyFailures(std::function<QList<Shortcut>()> failures);
    // How the shortcuts reach the running application; the window tells the user where it is
    // not the usual key grab.
    void setHotKeyWay(HotKeyWay way);

    // Without a system tray the window is the program's only face: the running application
    // hands in its quit, and the window offers it as a button (Ctrl+Q) beside the reset. None
    // removes the button.
    void setQuitAction(std::function<void()> quit);

    // The window once show() or snapshots() made it; closing only hides it.
    QWidget* window() const { return m_settingsWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsWindowController();

    void createWindow();
    void rebuild();
    void fitWindowToContent();
    bool apply(const Shortcut& shortcut, bool forArea);
    void showWarning(const QString& text);
    void languageChanged(int index);
    void chooseFolder();
    void resetDefaults();
    void saveShare();
    void saveToken();
    void settingsNotWritten(const QString& fileName);
    void keepWarning(const QString& text);
    void windowWillClose();

    QPointer<QWidget> m_settingsWindow;
    QPointer<QWidget> m_content;
    QPointer<QLabel> m_warning;
    QPointer<QLineEdit> m_serverField;
    QPointer<QLineEdit> m_tokenField;
    std::function<QList<Shortcut>()> m_hotKeyFailures;
    HotKeyWay m_hotKeyWay = HotKeyWay::keyGrabs;
    std::function<void()> m_quitAction;
    // Why the last change was not stored: shown again after the rebuild or the cleared warning
    // that ends the action which made the change, forgotten when the next action starts.
    QString m_keptWarning;
};
