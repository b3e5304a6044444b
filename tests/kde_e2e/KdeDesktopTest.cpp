// Tavelin on KDE Plasma 5.27, headless: the desktop holds the two capture shortcuts through its
// GlobalShortcuts portal, and a press of the physical keys on the desktop's US layout reaches
// the program.
#include "support/KdeSession.h"
#include "support/LinkServer.h"
#include "support/RunUntil.h"
#include "support/SamePixels.h"
#include "support/SessionRequired.h"
#include "support/StopProcess.h"

#include "settings/Localization.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr int waitLimitMs = 20000;
constexpr int pollMs = 100;
const QString appId = QStringLiteral("org.tavelin.Tavelin");
const QString editorTitle = QStringLiteral("Tavelin");

class KdeDesktop : public ::testing::Test {
public:
    static KdeSession& session() { return *s_session; }

protected:
    static void SetUpTestSuite() { startSession(KdeSession::Shell::kwinAlone); }
    static void startSession(KdeSession::Shell shell)
    {
        if (!s_session)
            s_session = std::make_unique<KdeSession>(1, shell);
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
    static bool noticeSeen(const KdeSession& desktop = session())
    {
        return desktop.run("sh", {"-c", "mkdir -p ~/.config/Tavelin && printf '[General]\\nnoTrayNoticeShown=true\\n'"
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

QStringList savedFiles(const KdeSession& session)
{
    QStringList files;
    const QDir folder(session.home() + "/Pictures/Tavelin");
    for (const QString& name : folder.entryList({"*.png"}, QDir::Files))
        files << folder.filePath(name);
    return files;
}

QImage portalPicture(const KdeSession& session)
{
    const QString path = session.home() + "/portal.png";
    QFile::remove(path);
    if (session.run(session.binDir() + "/tavelin-capture", {"-x", "-m", path}).exitCode != 0)
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// KWin lays its outputs out in points: at 1x and 2x the full shot is the desktop at the output's
// device pixels (as large as KWin's own picture) and resolution, and a drag gives the device
// pixels under it.
TEST_F(KdeDesktop, ShotsAreTheDesktopsPixelsAtItsScale)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<KdeSession> scaled = scale == 1 ? nullptr : std::make_unique<KdeSession>(scale);
        KdeSession& desktop = scaled ? *scaled : session();
        ASSERT_TRUE(desktop.isRunning()) << desktop.failure().toStdString();
        ASSERT_TRUE(noticeSeen(desktop));
        auto program = desktop.start(desktop.binDir() + "/tavelin", {});
        const auto editorShown = [&] { return desktop.window(appId, editorTitle).has_value(); };
        ASSERT_TRUE(runUntil([&] { return desktop.window(appId).has_value(); }, waitLimitMs, pollMs));
        const struct {
            const char* keys;
            QRect drag; // in points; none for the full screen
        } shots[] = {{"ctrl+shift+1", {}}, {"ctrl+shift+2", {600, 300, 400, 300}}};
        for (const auto& shot : shots) {
            SCOPED_TRACE(shot.keys);
            // The portal's picture, which differs from KWin's own by a shade in places, is the
            // one to compare with; a still one, since KWin fades windows in and out.
            QImage before;
            ASSERT_TRUE(runUntil([&] {
                const QImage now = portalPicture(desktop);
                return !now.isNull() && std::exchange(before, now) == now;
            }, waitLimitMs, 200));
            EXPECT_EQ(before.size(), desktop.screen().size());
            ASSERT_TRUE(desktop.key(shot.keys));
            if (!shot.drag.isEmpty()) {
                ASSERT_TRUE(runUntil([&] { return desktop.window("tavelin-capture").has_value(); }, waitLimitMs, pollMs));
                ASSERT_TRUE(desktop.drag(shot.drag.topLeft(), shot.drag.topLeft() + QPoint(shot.drag.width(), shot.drag.height())));
            }
            ASSERT_TRUE(runUntil(editorShown, waitLimitMs, pollMs));
            ASSERT_TRUE(desktop.key("ctrl+s"));
            ASSERT_TRUE(runUntil([&] { return savedFiles(desktop).size() == 1; }, waitLimitMs, pollMs));
            const QImage saved(savedFiles(desktop).constFirst());
            const QRect pixels = shot.drag.isEmpty() ? before.rect()
                                                     : QRect(shot.drag.topLeft() * scale, shot.drag.size() * scale);
            EXPECT_TRUE(samePixels(saved, before.copy(pixels)));
            EXPECT_EQ(saved.dotsPerMeterX(), std::lround(scale / 0.0254 * 72));
            QFile::remove(savedFiles(desktop).constFirst());
            ASSERT_TRUE(runUntil([&] { return !editorShown(); }, waitLimitMs, pollMs));
        }
        stopProcess(*program);
    }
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

// The desktop with plasmashell: its panel, and its notifications.
class KdePlasmaDesktop : public KdeDesktop {
protected:
    static void SetUpTestSuite() { startSession(KdeSession::Shell::plasma); }
};

// Plasma's panels (5.27) are no layer surfaces, so KWin keeps nothing of the program's off them:
// the "Link copied" notice is one of Plasma's own notifications, which it places clear of its
// panel (here one of 100 points at the bottom).
TEST_F(KdePlasmaDesktop, LinkNoticeIsPlasmasNotificationClearOfItsPanel)
{
    ASSERT_EQ(session().run("qdbus", {"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                                      "panels()[0].height = 100"}).exitCode, 0);
    const auto shown = [&](const QString& kind) {
        for (const KdeSession::Window& window : session().windows())
            if (window.kind == kind)
                return std::optional(window.frame);
        return std::optional<QRect>();
    };
    std::optional<QRect> panel;
    ASSERT_TRUE(runUntil([&] { return (panel = shown("dock")) && panel->height() == 100; }, waitLimitMs, pollMs));

    LinkServer server([](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"url":"https://l.example/a1"})", "application/json");
    });
    ASSERT_TRUE(noticeSeen());
    ASSERT_EQ(session().run("sh", {"-c", "printf 'shareServer=%s\\n' \"$0\" >> ~/.config/Tavelin/Tavelin.conf"
                                         " && mkdir -p ~/.local/share/Tavelin"
                                         " && (umask 077; printf key > ~/.local/share/Tavelin/share-token)",
                                   server.address()}).exitCode, 0);
    tavelin = session().start(session().binDir() + "/tavelin", {"--capture-full"});
    ASSERT_TRUE(runUntil([&] { return session().window(appId, editorTitle).has_value(); }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().key("ctrl+l"));

    std::optional<QRect> notice;
    ASSERT_TRUE(runUntil([&] { return (notice = shown("notification")).has_value(); }, waitLimitMs, pollMs));
    EXPECT_TRUE(QRect(0, 0, 1920, panel->top()).contains(*notice)) << notice->y() << " " << notice->height();
    EXPECT_EQ(server.received().size(), 2u);
    EXPECT_FALSE(session().window(appId, editorTitle).has_value());
}

}
