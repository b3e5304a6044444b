// The tray program as a Wayland desktop sees it, whatever platform Qt talks to (here an X
// server, as with QT_QPA_PLATFORM=xcb in a Wayland session): the session's name says Wayland,
// and the desktop's services on the session bus are those of FakeDesktop. The named display
// does not exist, so there is neither a keymap from the compositor nor a layer shell.
#include "FakeDesktop.h"
#include "TestDisplay.h"

#include "app/AppDelegate.h"
#include "app/CaptureFailureAlert.h"
#include "app/HotKeys.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/SettingsWindow.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int waitLimitMs = 10000;

class WaylandDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("WAYLAND_DISPLAY", "tavelin-test-no-compositor");
        Settings::resetToDefaults();
        Settings::setLanguage(Lang::en);
    }
    void TearDown() override
    {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_CURRENT_DESKTOP");
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
        Settings::resetToDefaults();
    }

    static std::unique_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching(CommandLine::parse({"tavelin"}));
        return delegate;
    }

    static QStringList settingsTexts()
    {
        SettingsWindowController::shared().show();
        return shownTexts();
    }

    // What the settings window shows now; it follows the way the hot keys take.
    static QStringList shownTexts()
    {
        QStringList texts;
        for (const QLabel* label : SettingsWindowController::shared().window()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    static QMessageBox* captureFailedAlert()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "captureFailedAlert" && window->isVisible())
                return qobject_cast<QMessageBox*>(window);
        return nullptr;
    }
};

// KDE Plasma 5.27 registers shortcuts only from CreateSession and answers BindShortcuts by
// opening its System Settings; its KWin matches Ctrl+Shift+2 on a US layout as Ctrl+@.
TEST_F(WaylandDesktopTest, ShortcutsGoWithTheSessionAsTheLayoutNamesThem)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation);
    ASSERT_TRUE(desktop.isServing());
    const auto delegate = launch();
    EXPECT_TRUE(settingsTexts().contains(L(S::hotkeysByPortal)));
    ASSERT_TRUE(runUntil([&] { return desktop.listCalls() == 1; }, waitLimitMs));
    EXPECT_EQ(desktop.triggers(), QVariantMap({{"capture-area", "CTRL+at"}, {"capture-full", "CTRL+exclam"}}));

    // A new combination opens a new session in place of the old one, again without a bind.
    Settings::setAreaShortcut({Shortcut::defaultArea().keyCode, HotKeyModifier::command | HotKeyModifier::option});
    ASSERT_TRUE(runUntil([&] { return desktop.listCalls() == 2; }, waitLimitMs));
    EXPECT_EQ(desktop.sessionsCreated(), 2);
    EXPECT_EQ(desktop.sessionsClosed(), 1);
    EXPECT_EQ(desktop.triggers().value("capture-area"), "CTRL+ALT+2");
    // Nothing else comes: a bind would pop up the desktop's settings.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(desktop.bindCalls(), 0);
    EXPECT_TRUE(shownTexts().contains(L(S::hotkeysByPortal)));
}

// A desktop that follows the interface to the letter (GNOME 48) takes them with BindShortcuts.
TEST_F(WaylandDesktopTest, ShortcutsTheSessionDidNotTakeAreBound)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::boundOnRequest);
    ASSERT_TRUE(desktop.isServing());
    const auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return desktop.bindCalls() == 1; }, waitLimitMs));
    EXPECT_EQ(desktop.triggers(), QVariantMap({{"capture-area", "CTRL+at"}, {"capture-full", "CTRL+exclam"}}));
}

// Another desktop's backend beside GNOME: offered, but CreateSession fails.
TEST_F(WaylandDesktopTest, FailingShortcutPortalLeavesTheBoundCommandsAndSaysSo)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::failing);
    ASSERT_TRUE(desktop.isServing());
    const auto delegate = launch();
    SettingsWindowController::shared().show();
    ASSERT_TRUE(runUntil([&] { return shownTexts().contains(L(S::hotkeysPortalFailed)); }, waitLimitMs));
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(L(S::hotkeysPortalFailed)));
    EXPECT_TRUE(texts.contains("tavelin --capture-area\ntavelin --capture-full"));
    EXPECT_FALSE(texts.contains(L(S::hotkeysByPortal)));
}

// The way follows from what the session offers, once; a portal that fails is told when it does.
TEST_F(WaylandDesktopTest, HotKeysTakeTheWayTheSessionOffers)
{
    const struct {
        const char* name;
        bool isWayland;
        std::optional<FakeDesktop::Shortcuts> portal;
        QList<HotKeyWay> told;
    } cases[] = {
        {"X11", false, std::nullopt, {HotKeyWay::keyGrabs}},
        {"Wayland without the portal", true, std::nullopt, {HotKeyWay::desktopCommands}},
        {"Wayland with the portal", true, FakeDesktop::Shortcuts::takenAtCreation, {HotKeyWay::portal}},
        {"a portal that fails", true, FakeDesktop::Shortcuts::failing, {HotKeyWay::portal, HotKeyWay::portalFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.isWayland)
            qunsetenv("WAYLAND_DISPLAY");
        std::optional<FakeDesktop> desktop;
        if (c.portal)
            desktop.emplace(*c.portal);
        QList<HotKeyWay> told;
        const auto hotKeys = HotKeys::forSession({[] {}, [] {}}, [&](HotKeyWay way) { told.append(way); });
        EXPECT_TRUE(hotKeys->hold(Shortcut::defaultArea(), Shortcut::defaultFull()).isEmpty());
        EXPECT_TRUE(runUntil([&] { return told == c.told; }, waitLimitMs));
        qputenv("WAYLAND_DISPLAY", "tavelin-test-no-compositor");
    }
}

// The desktop reports the presses; while a shortcut is recorded they do nothing, and holding
// the same shortcuts again brings them back without asking the desktop a second time.
TEST_F(WaylandDesktopTest, PortalPressesRunTheirActionsExceptWhilePaused)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation);
    ASSERT_TRUE(desktop.isServing());
    int area = 0;
    int full = 0;
    const auto hotKeys = HotKeys::forSession({[&] { ++area; }, [&] { ++full; }}, [](HotKeyWay) {});
    EXPECT_TRUE(hotKeys->hold(Shortcut::defaultArea(), Shortcut::defaultFull()).isEmpty());
    ASSERT_TRUE(runUntil([&] { return desktop.listCalls() == 1; }, waitLimitMs));

    desktop.press("capture-area");
    desktop.press("capture-full");
    EXPECT_EQ(area, 1);
    EXPECT_EQ(full, 1);

    hotKeys->pause();
    desktop.press("capture-area");
    desktop.press("capture-full");
    EXPECT_EQ(area, 1);
    EXPECT_EQ(full, 1);

    EXPECT_TRUE(hotKeys->hold(Shortcut::defaultArea(), Shortcut::defaultFull()).isEmpty());
    desktop.press("capture-full");
    EXPECT_EQ(area, 1);
    EXPECT_EQ(full, 2);
    EXPECT_EQ(desktop.sessionsCreated(), 1);
}

// The tray host shows the menu itself; a menu of ours would be a window in the middle.
TEST_F(WaylandDesktopTest, ClickOnTheTrayIconLeavesTheMenuToTheTrayHost)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation);
    const auto delegate = launch();
    emit delegate->statusItem()->activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_FALSE(delegate->statusItem()->contextMenu()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// GNOME stores one answer for every program without a sandbox; after a "no" every shot fails
// at once. The alert says so and can have the desktop ask again; a refusal of another kind
// keeps its own text, and no button that would change nothing.
TEST_F(WaylandDesktopTest, DeniedScreenshotPermissionIsToldAndCanBeAskedAgain)
{
    const struct {
        const char* name;
        CaptureFailure failure;
        S text;
    } cases[] = {
        {"denied", CaptureFailure::permissionDenied, S::screenshotDenied},
        {"refused", CaptureFailure::portalRefused, S::capturePortalRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation, {"no"});
        ASSERT_TRUE(desktop.isServing());
        QMessageBox* alert = CaptureFailureAlert::show(c.failure);
        EXPECT_EQ(alert, captureFailedAlert());
        EXPECT_EQ(alert->text(), L(c.text));
        QPushButton* askAgain = nullptr;
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == L(S::askAgain))
                askAgain = qobject_cast<QPushButton*>(button);
        ASSERT_EQ(askAgain != nullptr, c.text == S::screenshotDenied);
        if (askAgain) {
            EXPECT_EQ(alert->defaultButton(), askAgain);
            askAgain->click();
            EXPECT_TRUE(desktop.permissionDeleted());
        }
        alert->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Without a layer shell (GNOME) the notice is one of the desktop's notifications, never a
// window that would take the focus; its detail (a link from the server) is no markup.
TEST_F(WaylandDesktopTest, NoticeWithoutALayerShellIsADesktopNotification)
{
    FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation);
    ASSERT_TRUE(desktop.isServing());
    Toast::show("Link copied", "https://l.example/a?b=1&c=<2>", std::chrono::milliseconds(2500));
    for (const QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == "Toast" && window->isVisible());
    ASSERT_TRUE(runUntil([&] { return desktop.notices().size() == 1; }, waitLimitMs));
    const FakeDesktop::Notice notice = desktop.notices().constFirst();
    EXPECT_EQ(notice.title, "Link copied");
    EXPECT_EQ(notice.body, "https://l.example/a?b=1&amp;c=&lt;2&gt;");
    EXPECT_EQ(notice.timeoutMs, 2500);
}

// The notice's way follows the session, not the platform Qt talks to. On Wayland, Plasma (whose
// panels a layer surface would cover, layer shell or not) and GNOME (no layer shell) show it as
// the desktop's notification; on X11, Plasma's panels keep their space from windows, and the
// notice is a window of its own.
TEST_F(WaylandDesktopTest, NoticeWayFollowsTheSession)
{
    const struct {
        const char* desktop;
        bool isWayland;
        bool isOwnWindow;
    } cases[] = {{"KDE", true, false}, {"ubuntu:GNOME", true, false}, {"KDE", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + (c.isWayland ? " on Wayland" : " on X11"));
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        if (!c.isWayland)
            qunsetenv("WAYLAND_DISPLAY");
        FakeDesktop desktop(FakeDesktop::Shortcuts::takenAtCreation);
        ASSERT_TRUE(desktop.isServing());
        Toast::show("Link copied", c.desktop, std::chrono::minutes(10));
        bool ownWindow = false;
        for (const QWidget* window : QApplication::topLevelWidgets())
            ownWindow = ownWindow || (window->objectName() == "Toast" && window->isVisible());
        EXPECT_EQ(ownWindow, c.isOwnWindow);
        if (!c.isOwnWindow) {
            ASSERT_TRUE(runUntil([&] { return desktop.notices().size() == 1; }, waitLimitMs));
            EXPECT_EQ(desktop.notices().constFirst().body, c.desktop);
        }
    }
}

}
