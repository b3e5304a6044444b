// Tavelin on KDE Plasma 5.27, headless: the desktop holds the two capture shortcuts through its
// GlobalShortcuts portal, and a press of the physical keys on the desktop's US layout reaches
// the program.
#include "support/KdeSession.h"
#include "support/RunUntil.h"
#include "support/SessionRequired.h"
#include "support/StopProcess.h"

#include "settings/Localization.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int waitLimitMs = 20000;
constexpr int pollMs = 100;
const QString appId = QStringLiteral("org.tavelin.Tavelin");
const QString editorTitle = QStringLiteral("Tavelin");

class KdeDesktop : public ::testing::Test {
public:
    static KdeSession& session() { return *s_session; }

protected:
    static void SetUpTestSuite()
    {
        if (!s_session)
            s_session = std::make_unique<KdeSession>();
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override
    {
        REQUIRE_SESSION(*s_session, "KDE");
    }
    void TearDown() override
    {
        if (tavelin)
            stopProcess(*tavelin);
    }

    // The settings a user of this desktop has after the first start: the no-tray notice seen.
    static bool noticeSeen()
    {
        return session().run("sh", {"-c", "mkdir -p ~/.config/Tavelin && printf '[General]\\nnoTrayNoticeShown=true\\n'"
                                          " > ~/.config/Tavelin/Tavelin.conf"}).exitCode == 0;
    }
    static QString shortcutsFile() { return session().home() + "/.config/kglobalshortcutsrc"; }
    static QByteArray heldShortcuts()
    {
        QFile file(shortcutsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static int editors()
    {
        int count = 0;
        for (const KdeSession::Window& window : session().windows())
            count += window.appId == appId && window.title == editorTitle;
        return count;
    }

    std::unique_ptr<QProcess> tavelin;

private:
    static inline std::unique_ptr<KdeSession> s_session;
};

// The shortcuts are in KDE's own list as KWin matches them (Ctrl+@ is Ctrl+Shift+2 on a US
// layout), registered with the session alone: no bind request, which would open System
// Settings. Ctrl+Shift+1 on the keyboard then opens an editor of the whole screen.
TEST_F(KdeDesktop, HotKeysAreTheDesktopsAndAPhysicalPressCaptures)
{
    ASSERT_TRUE(noticeSeen());
    tavelin = session().start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([] { return heldShortcuts().contains("[tavelin]"); }, waitLimitMs, pollMs));
    const QByteArray held = heldShortcuts();
    EXPECT_TRUE(held.contains("capture-area=Ctrl+@,")) << held.toStdString();
    EXPECT_TRUE(held.contains("capture-full=Ctrl+!,")) << held.toStdString();
    ASSERT_TRUE(runUntil([] { return session().window(appId).has_value(); }, waitLimitMs, pollMs));

    ASSERT_TRUE(session().key("ctrl+shift+1"));
    ASSERT_TRUE(runUntil([] { return editors() == 1; }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().key("escape"));
    ASSERT_TRUE(runUntil([] { return editors() == 0; }, waitLimitMs, pollMs));

    // The area shortcut: the selection comes up, a drag takes that part of the screen.
    ASSERT_TRUE(session().key("ctrl+shift+2"));
    ASSERT_TRUE(runUntil([] { return session().window("tavelin-capture").has_value(); }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().drag({300, 200}, {700, 500}));
    ASSERT_TRUE(runUntil([] { return editors() == 1; }, waitLimitMs, pollMs));
}

// Every window says it is the desktop file's program (KDE shows its name and icon by it), and a
// plain start while the program runs (from the launcher) brings the settings window up.
TEST_F(KdeDesktop, WindowsNameTheDesktopFileAndAPlainSecondStartShowsTheSettings)
{
    ASSERT_TRUE(noticeSeen());
    tavelin = session().start(session().binDir() + "/tavelin", {"--capture-full"});
    ASSERT_TRUE(runUntil([] { return editors() == 1; }, waitLimitMs, pollMs));
    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {}).exitCode, 0);
    const QString settingsTitle = text(S::settingsTitle, Lang::uk);
    EXPECT_TRUE(runUntil([&] { return session().window(appId, settingsTitle).has_value(); }, waitLimitMs, pollMs));
    for (const KdeSession::Window& window : session().windows())
        EXPECT_EQ(window.appId, appId) << window.title.toStdString();
}

}
