#include "TestDisplay.h"

#include "support/X11Client.h"

#include "app/AppDelegate.h"
#include "editor/CanvasView.h"
#include "editor/EditorController.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/SettingsWindow.h"
#include "settingswindow/ShortcutRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

// X keycodes on Xvfb's keymap.
constexpr quint8 xKeyOne = 10;
constexpr quint8 xKeyTwo = 11;
constexpr quint8 xKeyFive = 14;
constexpr quint16 xControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// Another program on the same X server, grabbing keys as a rival hot-key tool would.
class OtherClient {
public:
    OtherClient() : m_x(xcb_connect(testDisplay().display().toLocal8Bit().constData(), nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_x); }

    bool grab(quint8 keycode, quint16 modifiers)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        xcb_generic_error_t* error = xcb_request_check(
            m_x, xcb_grab_key_checked(m_x, false, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_x;
};

// Whether another program could take the combination, i.e. this process does not hold it.
bool isFree(quint8 keycode, quint16 modifiers)
{
    return OtherClient().grab(keycode, modifiers);
}

struct MenuEntry {
    QString title; // empty for a separator
    QString keys;
};

QList<MenuEntry> entriesOf(const QMenu* menu)
{
    QList<MenuEntry> entries;
    for (const QAction* action : menu->actions()) {
        // A tray item shows its keys after a tab; the Edit menu's come from Qt's shortcuts.
        const QStringList parts = action->text().split(QLatin1Char('\t'));
        const QString keys = parts.size() > 1 ? parts.at(1) : action->shortcut().toString(QKeySequence::PortableText);
        entries.append({action->isSeparator() ? QString() : parts.at(0), keys});
    }
    return entries;
}

void expectEntries(const QMenu* menu, const QList<MenuEntry>& expected)
{
    const QList<MenuEntry> entries = entriesOf(menu);
    ASSERT_EQ(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].title, expected[i].title) << "entry " << i;
        EXPECT_EQ(entries[i].keys, expected[i].keys) << "entry " << i;
    }
}

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::resetToDefaults();
        Settings::setLanguage(Lang::uk);
        // As on the first start on this desktop.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tavelin", "Tavelin").remove("noTrayNoticeShown");
    }
    void TearDown() override
    {
        if (QWidget* window = SettingsWindowController::shared().window())
            window->hide();
        Settings::resetToDefaults();
        Settings::setLanguage(Lang::uk);
    }

    std::unique_ptr<AppDelegate> launch(const QStringList& args = {"tavelin"})
    {
        auto delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching(CommandLine::parse(args));
        return delegate;
    }
};

// On X11 the picture comes from the capture tool alone (here there is none beside the test
// program): the alert says the tool failed, not that a Wayland desktop's portal did.
TEST_F(AppDelegateTest, FailedCaptureOnX11BlamesTheToolNotThePortal)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    auto delegate = launch();
    delegate->captureFullScreen();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "captureFailedAlert")
                alert = qobject_cast<QMessageBox*>(widget);
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->text(), L(S::captureToolFailedText));
    alert->close();
}

TEST_F(AppDelegateTest, StatusMenuFollowsTheLanguageAndTheShortcuts)
{
    const auto delegate = launch();
    const auto expected = [](Lang lang, const QString& areaKeys) {
        return QList<MenuEntry>{
            {text(S::menuArea, lang), areaKeys},
            {text(S::menuFull, lang), "Ctrl+Shift+1"},
            {text(S::menuOpen, lang), ""},
            {"", ""},
            {text(S::menuFolder, lang), ""},
            {text(S::menuSettings, lang), "Ctrl+,"},
            {"", ""},
            {text(S::menuQuit, lang), "Ctrl+Q"},
        };
    };
    QSystemTrayIcon* tray = delegate->statusItem();
    ASSERT_NE(tray, nullptr);
    expectEntries(tray->contextMenu(), expected(Lang::uk, "Ctrl+Shift+2"));
    EXPECT_EQ(tray->toolTip(), text(S::appTooltip, Lang::uk));
    EXPECT_FALSE(tray->icon().isNull());

    Settings::setLanguage(Lang::en);
    Settings::setAreaShortcut({23, HotKeyModifier::command | HotKeyModifier::option}); // Ctrl+Alt+5
    expectEntries(tray->contextMenu(), expected(Lang::en, "Ctrl+Alt+5"));
    EXPECT_EQ(tray->toolTip(), text(S::appTooltip, Lang::en));
}

// The open dialog starts where the screenshots are, made if it is missing, wherever the
// program was started from.
TEST_F(AppDelegateTest, OpenImageStartsInTheScreenshotsFolder)
{
    QTemporaryDir scratch;
    const QString shots = scratch.filePath(QStringLiteral("shots"));
    Settings::setSaveFolder(QUrl::fromLocalFile(shots));
    const auto delegate = launch();
    QAction* open = nullptr;
    for (QAction* action : delegate->statusItem()->contextMenu()->actions())
        if (action->text().startsWith(text(S::menuOpen, Lang::uk)))
            open = action;
    ASSERT_TRUE(open);

    QString shownFolder;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    open->trigger();
    EXPECT_EQ(shownFolder, shots);
    EXPECT_NE(QDir::currentPath(), shots);
}

// An open menu holds the keyboard: its items' keys must work there, as they are shown.
TEST_F(AppDelegateTest, StatusMenuKeysWorkWhileTheMenuIsOpen)
{
    const auto delegate = launch();
    // This desktop has no tray, so launching showed the settings window already.
    SettingsWindowController::shared().window()->hide();
    QMenu* menu = delegate->statusItem()->contextMenu();
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(runUntil([&] { return menu->isVisible(); }));
    testDisplay().run("xdotool", {"key", "ctrl+comma"});
    ASSERT_TRUE(runUntil([] {
        QWidget* window = SettingsWindowController::shared().window();
        return window && window->isVisible();
    }));
    EXPECT_FALSE(menu->isVisible());
}

// This X server has no system tray: the program says so once and shows its settings window,
// which offers the way to quit.
TEST_F(AppDelegateTest, WithoutATrayTheSettingsWindowStandsInAndOffersQuit)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    const auto delegate = launch();
    ASSERT_NE(delegate->noTrayAlert(), nullptr);
    EXPECT_TRUE(delegate->noTrayAlert()->isVisible());
    EXPECT_EQ(delegate->noTrayAlert()->text(), text(S::noTray, Lang::uk));
    QWidget* window = SettingsWindowController::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* quit = window->findChild<QPushButton*>("quitButton");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), text(S::menuQuit, Lang::uk) + " (Ctrl+Q)");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Gone with the program that offered it.
    delegate->noTrayAlert()->hide();
    const_cast<std::unique_ptr<AppDelegate>&>(delegate).reset();
    SettingsWindowController::shared().show();
    EXPECT_EQ(window->findChild<QPushButton*>("quitButton"), nullptr);
}

// The notice is said once, on the first start; a start that asks for a capture (a key the
// desktop runs "tavelin --capture-area" for) shows no window that would be in the picture.
TEST_F(AppDelegateTest, WithoutATrayTheNoticeComesOnceAndNoWindowPrecedesACapture)
{
    const struct {
        const char* name;
        QStringList args;
        bool settingsShown;
        bool noticeShown;
    } starts[] = {
        {"a capture at the first start", {"tavelin", "--capture-full"}, false, false},
        {"the first plain start", {"tavelin"}, true, true},
        {"a later plain start", {"tavelin"}, true, false},
        {"a later capture", {"tavelin", "--capture-area"}, false, false},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        const auto delegate = launch(start.args);
        QWidget* window = SettingsWindowController::shared().window();
        EXPECT_EQ(window && window->isVisible(), start.settingsShown);
        EXPECT_EQ(delegate->noTrayAlert() && delegate->noTrayAlert()->isVisible(), start.noticeShown);
        for (QWidget* shown : QApplication::topLevelWidgets())
            shown->hide();
    }
}

TEST_F(AppDelegateTest, SharedIsTheLaunchedDelegateWhileItLives)
{
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    auto delegate = launch();
    EXPECT_EQ(AppDelegate::shared(), delegate.get());
    delegate.reset();
    EXPECT_EQ(AppDelegate::shared(), nullptr);
}

TEST_F(AppDelegateTest, EditMenuSendsItsCommandsToTheFocusedField)
{
    const auto delegate = launch();
    const QList<QMenu*> menus = delegate->mainMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first()->title(), "Edit");
    expectEntries(menus.first(), {{"Undo", "Ctrl+Z"}, {"Redo", "Ctrl+Shift+Z"}, {"", ""}, {"Cut", "Ctrl+X"},
                                  {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}, {"Select All", "Ctrl+A"}});

    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == &field; }));
    field.insert("typed");
    const auto trigger = [&](const QString& title) {
        for (QAction* action : menus.first()->actions())
            if (action->text() == title)
                action->trigger();
    };
    trigger("Select All");
    EXPECT_EQ(field.selectedText(), "typed");
    trigger("Undo");
    EXPECT_EQ(field.text(), "");
    trigger("Redo");
    EXPECT_EQ(field.text(), "typed");
}

// On the canvas the menu's Undo takes back the last mark, as Ctrl+Z there does; in a text field
// being typed it takes back the typing, as Ctrl+Z there does, and leaves the marks alone.
TEST_F(AppDelegateTest, EditMenuUndoReachesTheEditorAsItsKeyDoes)
{
    const auto delegate = launch();
    QMenu* edit = delegate->mainMenu()->findChild<QMenu*>();
    ASSERT_NE(edit, nullptr);
    const auto undo = [&] {
        for (QAction* action : edit->actions())
            if (action->text() == "Undo")
                action->trigger();
    };
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    EditorController editor(LoadedImage{image, 1, 0});
    editor.show();
    ASSERT_TRUE(runUntil([&] { return editor.canvas().hasFocus() && editor.canvas().isActiveWindow(); }));
    const Annotation mark{Annotation::Blur{{10, 10, 50, 50}}};
    editor.canvas().add(mark);
    editor.canvas().add(mark);

    undo();
    EXPECT_EQ(editor.document().items().size(), 1);

    editor.select(Tool::text);
    const QPointF middle(editor.canvas().width() / 2.0, editor.canvas().height() / 2.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, middle, editor.canvas().mapToGlobal(middle), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor.canvas(), &click);
    }
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    field->insert("typed");
    undo();
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(editor.canvas().isEditingText());
    EXPECT_EQ(editor.document().items().size(), 1);
}

TEST_F(AppDelegateTest, TakenShortcutIsAFailureRightAfterItIsStored)
{
    OtherClient rival;
    ASSERT_TRUE(rival.grab(xKeyFive, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    const auto delegate = launch();
    EXPECT_TRUE(delegate->hotKeyFailures().isEmpty());

    const Shortcut taken{23, HotKeyModifier::command | HotKeyModifier::option}; // Ctrl+Alt+5
    Settings::setAreaShortcut(taken);
    EXPECT_EQ(delegate->hotKeyFailures(), QList<Shortcut>{taken});
    EXPECT_FALSE(isFree(xKeyOne, xControlShift)); // the full-screen key still works
    EXPECT_TRUE(isFree(xKeyTwo, xControlShift));  // the old area key was let go
}

TEST_F(AppDelegateTest, RecordingLetsGoOfEveryHotKeyUntilItEnds)
{
    const auto delegate = launch();
    ASSERT_FALSE(isFree(xKeyTwo, xControlShift));

    emit Settings::notifier().shortcutRecording(true);
    EXPECT_TRUE(isFree(xKeyTwo, xControlShift));
    EXPECT_TRUE(isFree(xKeyOne, xControlShift));

    emit Settings::notifier().shortcutRecording(false);
    EXPECT_FALSE(isFree(xKeyTwo, xControlShift));
    EXPECT_FALSE(isFree(xKeyOne, xControlShift));
    EXPECT_TRUE(delegate->hotKeyFailures().isEmpty());
}

// Another program holds Ctrl+Alt+5. While recording, the recorder holds the whole keyboard, so
// the real key press reaches it rather than the rival; the combination is stored and warned about.
TEST_F(AppDelegateTest, RecorderSeesACombinationAnotherProgramHolds)
{
    OtherClient rival;
    ASSERT_TRUE(rival.grab(xKeyFive, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    const auto delegate = launch({"tavelin", "--settings"});
    QWidget* window = SettingsWindowController::shared().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
    auto* recorder = window->findChild<ShortcutRecorder*>("areaRecorder");
    ASSERT_NE(recorder, nullptr);

    recorder->click();
    testDisplay().run("xdotool", {"key", "ctrl+alt+5"});
    const Shortcut taken{23, HotKeyModifier::command | HotKeyModifier::option};
    ASSERT_TRUE(runUntil([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(recorder->shortcut(), taken);
    EXPECT_EQ(Settings::areaShortcut(), taken);
    const auto* warning = window->findChild<QLabel*>("warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), L(S::hotkeyTaken, "Ctrl+Alt+5"));
    EXPECT_EQ(delegate->hotKeyFailures(), QList<Shortcut>{taken});
}

// Whichever way recording ends, the keyboard is free for other programs again. (Focus moving
// away needs an active window, which this bare X server does not give; the recorder's own
// tests cover it.)
TEST_F(AppDelegateTest, RecorderLetsGoOfTheKeyboardOnEveryWayOut)
{
    const auto delegate = launch({"tavelin", "--settings"});
    QWidget* window = SettingsWindowController::shared().window();
    ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
    const auto keyboardIsFree = [] {
        X11Client other(testDisplay().display());
        const bool free = other.grabKeyboard();
        if (free)
            other.releaseKeyboard();
        return free;
    };
    const struct {
        const char* way;
        std::function<void()> end;
    } ways[] = {
        {"escape", [] { testDisplay().run("xdotool", {"key", "Escape"}); }},
        {"a combination", [] { testDisplay().run("xdotool", {"key", "ctrl+alt+k"}); }},
        {"window closed", [&] { window->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        SettingsWindowController::shared().show();
        ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
        auto* recorder = window->findChild<ShortcutRecorder*>("areaRecorder");
        recorder->click();
        ASSERT_TRUE(runUntil([&] { return !keyboardIsFree(); }));
        way.end();
        EXPECT_TRUE(runUntil([&] { return !recorder->isRecording() && keyboardIsFree(); }));
    }
}

}
