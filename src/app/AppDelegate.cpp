#include "app/AppDelegate.h"

#include "app/CaptureFailureAlert.h"
#include "app/CommandLine.h"
#include "app/HotKeys.h"
#include "app/Logo.h"
#include "app/MenuKeys.h"
#include "capture/Capture.h"
#include "system/WaylandDisplay.h"
#include "settings/Storage.h"
#include "editor/EditorController.h"
#include "settings/KeyTable.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/SettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QUrl>

#include <optional>

namespace {

// Set at launch and, being a QPointer, null again once the delegate is destroyed; shared() can
// therefore return null.
QPointer<AppDelegate> sharedDelegate;

// An edit command without a target goes to the focused widget, or to the nearest of its
// parents that knows the command.
void sendToFocus(const char* command)
{
    const QByteArray signature = QByteArray(command) + "()";
    // The method must be invokable by name without arguments, as a slot is. The search stops at
    // the first match, and without a focused widget nothing happens.
    for (QObject* responder = QApplication::focusWidget(); responder; responder = responder->parent()) {
        if (responder->metaObject()->indexOfMethod(signature.constData()) >= 0) {
            QMetaObject::invokeMethod(responder, command);
            return;
        }
    }
}

struct EditCommand {
    const char* title;
    const char* command;
    QKeyCombination keys;
};

}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    if (sharedDelegate == this) {
        SettingsWindowController::shared().setHotKeyFailures({});
        SettingsWindowController::shared().setHotKeyWay(HotKeyWay::keyGrabs);
        SettingsWindowController::shared().setQuitAction({});
    }
}

AppDelegate* AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::applicationDidFinishLaunching(const CommandLine::Arguments& args)
{
    sharedDelegate = this;
    SettingsWindowController::shared().setHotKeyFailures([this] { return m_hotKeyFailures; });
    buildMainMenu();

    const QIcon mark = Logo::trayImage();
    QApplication::setWindowIcon(mark);
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    // X11 trays show a mask icon as it is, black on a dark panel: they get the coloured mark.
    m_statusItem->setIcon(mark);
    rebuildMenu();
    // A click opens the menu too, as on every X11 panel where the icon has no other use. A
    // Wayland tray host shows the menu itself, where it belongs; a menu of ours would be a
    // window that the compositor places anywhere.
    if (!WaylandDisplay::isNamed())
        connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            const QRect icon = m_statusItem->geometry();
            m_statusMenu->popup(icon.isValid() ? icon.bottomLeft() : QCursor::pos());
        });
    m_statusItem->show();

    const QPointer<AppDelegate> weak(this);
    m_hotKeys = HotKeys::forSession({[weak] { if (weak) weak->captureArea(); },
                                     [weak] { if (weak) weak->captureFullScreen(); }},
                                    [](HotKeyWay way) { SettingsWindowController::shared().setHotKeyWay(way); });
    registerHotKeys();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        showWithoutTray(!args.captureArea && !args.captureFull);

    SettingsNotifier& notifier = Settings::notifier();
    connect(&notifier, &SettingsNotifier::settingsChanged, this, &AppDelegate::settingsChanged, Qt::DirectConnection);
    connect(&notifier, &SettingsNotifier::shortcutRecording, this, &AppDelegate::recordingChanged, Qt::DirectConnection);

    handleArguments(args);
}

void AppDelegate::handleArguments(const CommandLine::Arguments& args)
{
    if (args.openFile)
        EditorController::open(*args.openFile, false);
    if (args.showSettings)
        openSettings();
    if (args.captureArea)
        captureArea();
    else if (args.captureFull)
        captureFullScreen();
}

// A program without a tray icon would be invisible: the settings window stands in for the
// menu, with a way to quit, and an alert says why on the first start. A start that asks for a
// capture shows neither: they would be in the picture.
void AppDelegate::showWithoutTray(bool showWindows)
{
    SettingsWindowController::shared().setQuitAction([this] { quit(); });
    if (!showWindows)
        return;
    openSettings();
    if (Settings::noTrayNoticeShown())
        return;
    Settings::setNoTrayNoticeShown();
    m_noTrayAlert = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Tavelin"), L(S::noTray),
                                                  QMessageBox::Ok);
    // It informs; the settings window beside it stays usable.
    m_noTrayAlert->setWindowModality(Qt::NonModal);
    m_noTrayAlert->show();
}

void AppDelegate::buildMainMenu()
{
    // The entry without a title stands for a separator.
    const EditCommand commands[] = {
        {"Undo", "undo", Qt::CTRL | Qt::Key_Z},
        {"Redo", "redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {nullptr, nullptr, {}},
        {"Cut", "cut", Qt::CTRL | Qt::Key_X},
        {"Copy", "copy", Qt::CTRL | Qt::Key_C},
        {"Paste", "paste", Qt::CTRL | Qt::Key_V},
        {"Select All", "selectAll", Qt::CTRL | Qt::Key_A},
    };
    m_mainMenu = std::make_unique<QMenuBar>();
    QMenu* edit = m_mainMenu->addMenu(QStringLiteral("Edit"));
    for (const EditCommand& item : commands) {
        if (!item.title) {
            edit->addSeparator();
            continue;
        }
        QAction* action = edit->addAction(QString::fromLatin1(item.title));
        action->setShortcut(QKeySequence(item.keys));
        // The lambda outlives the local table, so it takes the pointer itself; the string literal
        // it points to lasts as long as the program.
        const char* command = item.command;
        connect(action, &QAction::triggered, action, [command] { sendToFocus(command); });
    }
}

void AppDelegate::rebuildMenu()
{
    m_statusItem->setToolTip(L(S::appTooltip));

    auto menu = std::make_unique<QMenu>();
    auto* keys = new MenuKeys(menu.get());
    const auto addItem = [&](S title, void (AppDelegate::*slot)(), std::optional<Shortcut> shortcut) {
        QAction* action = menu->addAction(L(title));
        connect(action, &QAction::triggered, this, slot);
        if (shortcut)
            keys->add(action, *shortcut);
    };
    addItem(S::menuArea, &AppDelegate::captureArea, Settings::areaShortcut());
    addItem(S::menuFull, &AppDelegate::captureFullScreen, Settings::fullShortcut());
    addItem(S::menuOpen, &AppDelegate::openImage, std::nullopt);
    menu->addSeparator();
    addItem(S::menuFolder, &AppDelegate::openFolder, std::nullopt);
    addItem(S::menuSettings, &AppDelegate::openSettings, Shortcut{KeyTable::keyCodeNamed(","), HotKeyModifier::command});
    menu->addSeparator();
    addItem(S::menuQuit, &AppDelegate::quit, Shortcut{KeyTable::keyCodeNamed("Q"), HotKeyModifier::command});

    m_statusItem->setContextMenu(menu.get());
    m_statusMenu = std::move(menu);
}

void AppDelegate::registerHotKeys()
{
    m_hotKeyFailures = m_hotKeys->hold(Settings::areaShortcut(), Settings::fullShortcut());
}

void AppDelegate::settingsChanged()
{
    rebuildMenu();
    registerHotKeys();
}

void AppDelegate::recordingChanged(bool isRecording)
{
    if (isRecording)
        m_hotKeys->pause();
    else
        registerHotKeys();
}

// No permission to ask for first: X11 lets every client read the screen, and on Wayland the
// desktop's portal asks the user itself; a refusal comes back as a failed capture.
void AppDelegate::captureArea()
{
    startCapture(Capture::interactive);
}

void AppDelegate::captureFullScreen()
{
    startCapture(Capture::fullScreen);
}

void AppDelegate::startCapture(void (*capture)(Capture::Completion))
{
    if (m_isCapturing) {
        QApplication::beep();
        return;
    }
    m_isCapturing = true;
    const QPointer<AppDelegate> weak(this);
    capture([weak](const Capture::Result& result) {
        if (weak)
            weak->captureFinished(result);
    });
}

// A delivered capture opens in a new editor, which deletes the temporary file once read; a
// failed one is told.
void AppDelegate::captureFinished(const Capture::Result& result)
{
    m_isCapturing = false;
    if (result.file) {
        EditorController::open(*result.file, true, result.opened);
        return;
    }
    if (result.status != Capture::Result::Status::failed)
        return;
    CaptureFailureAlert::show(result.failure);
}

void AppDelegate::openImage()
{
    // Where the user's screenshots are is where an image to open most likely is.
    QFileDialog dialog(nullptr, L(S::menuOpen), Storage::folder().toLocalFile());
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return;
    EditorController::open(dialog.selectedUrls().constFirst(), false);
}

void AppDelegate::openFolder()
{
    QDesktopServices::openUrl(Storage::folder());
}

void AppDelegate::openSettings()
{
    SettingsWindowController::shared().show();
}

void AppDelegate::quit()
{
    // Not quit(): Qt 6 makes that a request any window may refuse (an open message box does).
    QCoreApplication::exit(0);
}
