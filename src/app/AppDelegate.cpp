/*
 * Ties the tray icon, its menu, the hot keys, the editor and the settings window together.
 * applicationDidFinishLaunching has to run first, as it creates the tray icon that rebuildMenu
 * writes to and connects the settings signals. Menu items and hot keys lead to the same slots:
 * captureArea or captureFullScreen starts a capture, and openCapture passes the resulting file to
 * an editor. A settings change rebuilds the menu and registers the hot keys again, while recording
 * a shortcut suspends them. Shortcuts that could not be registered are kept in m_hotKeyFailures,
 * which the settings window gets through a callback.
 */
#include "app/AppDelegate.h"

#include "app/HotKey.h"
#include "app/Logo.h"
#include "capture/Capture.h"
#include "settings/Storage.h"
#include "editor/EditorController.h"
#include "settings/KeyCodes.h"
#include "settings/KeyNames.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/SettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>

#include <optional>

namespace {

// Set at launch and, being a QPointer, null again once the delegate is destroyed; shared() can
// therefore return null.
QPointer<AppDelegate> sharedDelegate;

constexpr quint32 areaHotKeyId = 1;
constexpr quint32 fullHotKeyId = 2;

// The key equivalent a shortcut shows in the menu; none for a key without a name.
QKeySequence menuKeySequence(const Shortcut& shortcut)
{
    // Both lookups must succeed: a key without a Qt counterpart has no sequence to build, even if
    // it has a name.
    const std::optional<Qt::Key> key = KeyCodes::qtKey(shortcut.keyCode);
    if (KeyNames::menuEquivalent(shortcut.keyCode).isEmpty() || !key)
        return {};
    return QKeySequence(QKeyCombination(KeyCodes::qtModifiers(shortcut.modifiers), *key));
}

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

// A delivered capture opens in a new editor, which deletes the temporary file once read.
void openCapture(const std::optional<QUrl>& file)
{
    // Without a file, no editor opens.
    if (file)
        EditorController::open(*file, true);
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
    // The callback captures this delegate, so it has to be withdrawn before the members it reads
    // are gone.
    if (sharedDelegate == this)
        SettingsWindowController::shared().setHotKeyFailures({});
}

AppDelegate* AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::applicationDidFinishLaunching(const CommandLine::Arguments& args)
{
    sharedDelegate = this;
    // The callback reads the list when called, so it reflects the latest registration and not the
    // state at launch.
    SettingsWindowController::shared().setHotKeyFailures([this] { return m_hotKeyFailures; });
    buildMainMenu();

    const QIcon mark = Logo::trayImage();
    QApplication::setWindowIcon(mark);
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    // X11 trays show a mask icon as it is, black on a dark panel: they get the coloured mark.
    m_statusItem->setIcon(mark);
    // Needs m_statusItem to exist, and runs before show() so that the icon appears with its menu
    // and tooltip in place.
    rebuildMenu();
    // A click opens the menu too, as on every panel where the icon has no other use.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        // Where the tray reports no valid geometry, the menu opens at the mouse pointer instead.
        const QRect icon = m_statusItem->geometry();
        m_statusMenu->popup(icon.isValid() ? icon.bottomLeft() : QCursor::pos());
    });
    m_statusItem->show();

    registerHotKeys();

    SettingsNotifier& notifier = Settings::notifier();
    // Direct connections run the slots inside the emit, so the menu and m_hotKeyFailures are up to
    // date when it returns.
    connect(&notifier, &SettingsNotifier::settingsChanged, this, &AppDelegate::settingsChanged, Qt::DirectConnection);
    connect(&notifier, &SettingsNotifier::shortcutRecording, this, &AppDelegate::recordingChanged, Qt::DirectConnection);

    if (args.openPath)
        EditorController::open(QUrl::fromLocalFile(*args.openPath), false);
    if (args.showSettings)
        openSettings();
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
    const auto addItem = [&](S title, void (AppDelegate::*slot)(), const QKeySequence& keys) {
        QAction* action = menu->addAction(L(title));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
    };
    addItem(S::menuArea, &AppDelegate::captureArea, menuKeySequence(Settings::areaShortcut()));
    addItem(S::menuFull, &AppDelegate::captureFullScreen, menuKeySequence(Settings::fullShortcut()));
    addItem(S::menuOpen, &AppDelegate::openImage, {});
    menu->addSeparator();
    addItem(S::menuFolder, &AppDelegate::openFolder, {});
    addItem(S::menuSettings, &AppDelegate::openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu->addSeparator();
    addItem(S::menuQuit, &AppDelegate::quit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The icon does not own its menu. It is pointed at the new one before the assignment below
    // deletes the old, so it is never left with a dangling menu.
    m_statusItem->setContextMenu(menu.get());
    m_statusMenu = std::move(menu);
}

void AppDelegate::registerHotKeys()
{
    // The old hot keys go first, because the new ones reuse the same two ids and often the same
    // keys.
    m_hotKeys.clear();
    m_hotKeyFailures.clear();
    const QPointer<AppDelegate> weak(this);
    const struct {
        quint32 id;
        Shortcut shortcut;
        void (AppDelegate::*action)();
    } table[] = {
        {areaHotKeyId, Settings::areaShortcut(), &AppDelegate::captureArea},
        {fullHotKeyId, Settings::fullShortcut(), &AppDelegate::captureFullScreen},
    };
    for (const auto& entry : table) {
        const auto action = entry.action;
        // The action is copied out of the local table, and the weak pointer turns a late key press
        // into nothing once the delegate is gone.
        auto hotKey = std::make_unique<HotKey>(entry.shortcut.keyCode, entry.shortcut.modifiers, entry.id, [weak, action] {
            if (weak)
                (weak->*action)();
        });
        // A hot key that failed is destroyed at the end of this pass; only its shortcut is
        // remembered, and the other one is still tried.
        if (hotKey->isRegistered())
            m_hotKeys.push_back(std::move(hotKey));
        else
            m_hotKeyFailures.append(entry.shortcut);
    }
}

void AppDelegate::settingsChanged()
{
    rebuildMenu();
    registerHotKeys();
}

void AppDelegate::recordingChanged(bool isRecording)
{
    // Dropping the hot keys keeps a press meant for the recorder from starting a capture. The list
    // of failures stays as it was until registerHotKeys fills it again.
    if (isRecording)
        m_hotKeys.clear();
    else
        registerHotKeys();
}

void AppDelegate::captureArea()
{
    if (ensurePermission())
        Capture::interactive(openCapture);
}

void AppDelegate::captureFullScreen()
{
    if (ensurePermission())
        Capture::fullScreen(openCapture);
}

// X11 lets every client read the screen: there is no permission to ask for.
bool AppDelegate::ensurePermission()
{
    return true;
}

void AppDelegate::openImage()
{
    QFileDialog dialog;
    dialog.setWindowTitle(L(S::menuOpen));
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    // Formats png and bmp become the single filter "*.png *.bmp".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return;
    // This is the user's own file, so it is opened without the flag that openCapture sets for a
    // temporary one.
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
    QCoreApplication::quit();
}
