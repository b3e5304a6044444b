#pragma once

#include "app/CommandLine.h"
#include "capture/Capture.h"
#include "settings/Shortcut.h"

#include <QList>
#include <QObject>

#include <memory>

class HotKeys;
class QMenu;
class QMenuBar;
class QMessageBox;
class QSystemTrayIcon;

// The running program outside its windows: the tray icon and its menu, the two global capture
// shortcuts, and the actions that start captures, open images and folders, show the settings
// and quit. One per process; the entry keeps it alive.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The delegate once launching has finished; null before that and after it is gone.
    static AppDelegate* shared();

    // Builds the menus and the tray icon, registers the hot keys, follows the settings and
    // honours "--open PATH" and "--settings" in `args`. Runs once, inside the event loop.
    void applicationDidFinishLaunching(const CommandLine::Arguments& args);

    // The shortcuts whose last registration failed, area before full screen.
    const QList<Shortcut>& hotKeyFailures() const { return m_hotKeyFailures; }
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }
    QMenuBar* mainMenu() const { return m_mainMenu.get(); }
    // The alert shown at the first launch on a desktop without a system tray; null otherwise.
    QMessageBox* noTrayAlert() const { return m_noTrayAlert.get(); }

public slots:
    // "--open PATH", "--settings", "--capture-area" and "--capture-full", in that order; from
    // the launch and from later starts that handed their arguments over.
    void handleArguments(const CommandLine::Arguments& args);
    void captureArea();
    void captureFullScreen();
    void openImage();
    void openFolder();
    void openSettings();
    void quit();
    void settingsChanged();
    void recordingChanged(bool isRecording);

private:
    void buildMainMenu();
    void rebuildMenu();
    void registerHotKeys();
    // One capture at a time: a second request while the first waits for the user or the
    // desktop is refused, not queued behind it.
    void startCapture(void (*capture)(Capture::Completion));
    void captureFinished(const Capture::Result& result);
    void showWithoutTray(bool showWindows);

    std::unique_ptr<QMenuBar> m_mainMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<HotKeys> m_hotKeys;
    QList<Shortcut> m_hotKeyFailures;
    bool m_isCapturing = false;
    std::unique_ptr<QMessageBox> m_noTrayAlert;
};
