// Tavelin on a stock GNOME 43 desktop, headless: no tray, the screenshot portal of GNOME's
// backend, and monitors laid out in device pixels at whole-number scales.
#include "support/GnomeSession.h"
#include "support/LinkServer.h"
#include "support/RunUntil.h"
#include "support/SessionRequired.h"
#include "support/SamePixels.h"
#include "support/StopProcess.h"

#include "settings/Localization.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int waitLimitMs = 20000;
constexpr int pollMs = 50;
const QString appId = QStringLiteral("org.tavelin.Tavelin");
const QString editorTitle = QStringLiteral("Tavelin"); // the no-tray notice has the same title

class GnomeDesktop : public ::testing::Test {
public:
    static GnomeSession& session() { return *s_session; }

protected:
    static void SetUpTestSuite()
    {
        if (!s_session)
            s_session = std::make_unique<GnomeSession>();
        // A desktop that never asked: programs without a sandbox may take screenshots.
        if (s_session->isRunning())
            s_session->setScreenshotAnswer("yes");
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override
    {
        REQUIRE_SESSION(*s_session, "GNOME");
    }
    void TearDown() override
    {
        if (tavelin)
            stopProcess(*tavelin);
        tavelin.reset();
        runUntil([] { return !session().window(appId); }, waitLimitMs, pollMs);
    }

    // The titles of the program's windows, until `done` holds.
    static QSet<QString> programTitlesUntil(const std::function<bool(const QSet<QString>&)>& done)
    {
        QSet<QString> seen;
        runUntil([&] {
            QSet<QString> now;
            for (const GnomeSession::Window& window : session().windows())
                if (window.appId == appId)
                    now.insert(window.title);
            seen |= now;
            return done(now);
        }, waitLimitMs, pollMs);
        return seen;
    }

    // Whether this desktop's user has seen the no-tray notice, as the first start leaves it.
    static bool setNoticeSeen(bool seen)
    {
        const QString settings = session().home() + "/.config/Tavelin/Tavelin.conf";
        return session().run("sh", {"-c", seen ? "mkdir -p \"$(dirname \"$0\")\" && printf '[General]\\nnoTrayNoticeShown=true\\n' > \"$0\""
                                               : "rm -f \"$0\"",
                                    settings}).exitCode == 0;
    }

    std::unique_ptr<QProcess> tavelin;

private:
    static inline std::unique_ptr<GnomeSession> s_session;
};

// Sets the scale of every monitor and waits until the desktop's portal gives pictures again,
// which it does once the change has settled; the last picture is in `output`.
bool scaleSettled(int scale, const QString& output)
{
    return GnomeDesktop::session().setScale(scale) && runUntil([&] {
        QFile::remove(output);
        return GnomeDesktop::session().run(GnomeDesktop::session().binDir() + "/tavelin-capture", {"-x", "-m", output})
                   .exitCode == 0;
    }, waitLimitMs, 200);
}

QStringList savedFiles()
{
    QStringList files;
    const QDir folder(GnomeDesktop::session().home() + "/Pictures/Tavelin");
    for (const QString& name : folder.entryList({"*.png"}, QDir::Files))
        files << folder.filePath(name);
    return files;
}

// GNOME without fractional scaling lays a 2x monitor out at its device pixels: the picture is
// the shell's own, at the monitor's resolution (72 dpi at 1x, 144 at 2x).
TEST_F(GnomeDesktop, FullShotIsTheDesktopAtItsScale)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QString output = session().home() + "/full.png";
        ASSERT_TRUE(scaleSettled(scale, output));
        const QImage shot(output);
        const QImage desktop = session().screen();
        EXPECT_EQ(shot.size(), QSize(1920, 1080));
        EXPECT_TRUE(samePixels(shot, desktop));
        EXPECT_EQ(shot.dotsPerMeterX(), std::lround(scale / 0.0254 * 72));
    }
    ASSERT_TRUE(session().setScale(1));
}

// A shortcut of the user's in GNOME's keyboard settings runs "tavelin --capture-area"; a drag
// on the selection gives the device pixels under it at 1x and 2x (an 800 x 600 drag at 2x was
// 400 x 300 from half the place), and Ctrl+S saves them at the monitor's resolution.
TEST_F(GnomeDesktop, BoundCommandCapturesTheDraggedAreaAtEachScale)
{
    ASSERT_TRUE(session().bind("<Control><Shift>2", session().binDir() + "/tavelin --capture-area"));
    ASSERT_TRUE(setNoticeSeen(true));
    tavelin = session().start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([] { return session().window(appId).has_value(); }, waitLimitMs, pollMs));
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(scaleSettled(scale, session().home() + "/settled.png"));
        const QImage desktop = session().screen();
        ASSERT_TRUE(session().key("ctrl+shift+2"));
        ASSERT_TRUE(runUntil([] { return session().window("tavelin-capture").has_value(); }, waitLimitMs, pollMs));
        ASSERT_TRUE(session().drag({1000, 400}, {1800, 1000}));
        ASSERT_TRUE(runUntil([] { return session().window(appId, editorTitle).has_value(); }, waitLimitMs, pollMs));
        ASSERT_TRUE(session().key("ctrl+s"));
        ASSERT_TRUE(runUntil([] { return savedFiles().size() == 1; }, waitLimitMs, pollMs));
        const QImage saved(savedFiles().constFirst());
        EXPECT_TRUE(samePixels(saved, desktop.copy(1000, 400, 800, 600)));
        EXPECT_EQ(saved.dotsPerMeterX(), std::lround(scale / 0.0254 * 72));
        QFile::remove(savedFiles().constFirst());
        ASSERT_TRUE(runUntil([] { return !session().window(appId, editorTitle); }, waitLimitMs, pollMs));
    }
    ASSERT_TRUE(session().setScale(1));
}

// GNOME asks once, with the focus on Deny, and remembers the answer for every program without a
// sandbox. Denied, the capture fails and the alert says so, its default button "Ask again"
// forgets the answer; at the next capture the desktop asks again, and allowed, the editor opens.
TEST_F(GnomeDesktop, DeniedPermissionIsToldAndCanBeAskedAgain)
{
    ASSERT_TRUE(session().setScreenshotAnswer("forget"));
    ASSERT_TRUE(setNoticeSeen(true));
    tavelin = session().start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([] { return session().window(appId).has_value(); }, waitLimitMs, pollMs));

    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {"--capture-full"}).exitCode, 0);
    ASSERT_TRUE(runUntil([] { return session().isModal(); }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().key("return"));
    const QString failed = text(S::captureFailedTitle, Lang::uk);
    ASSERT_TRUE(runUntil([&] { return session().window(appId, failed).has_value(); }, waitLimitMs, pollMs));
    EXPECT_EQ(session().screenshotAnswer(), "no");
    // The desktop gives the alert no focus of its own: a click on its title bar, then Return for
    // its default button.
    const QRect alert = session().window(appId, failed)->frame;
    ASSERT_TRUE(session().drag({alert.center().x(), alert.top() + 12}, {alert.center().x(), alert.top() + 12}));
    ASSERT_TRUE(runUntil([&] {
        const auto window = session().window(appId, failed);
        return window && window->focused;
    }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().key("return"));
    EXPECT_TRUE(runUntil([] { return session().screenshotAnswer().isEmpty(); }, waitLimitMs, pollMs));

    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {"--capture-full"}).exitCode, 0);
    ASSERT_TRUE(runUntil([] { return session().isModal(); }, waitLimitMs, pollMs));
    ASSERT_TRUE(session().key("tab"));
    ASSERT_TRUE(session().key("return"));
    EXPECT_TRUE(runUntil([] { return session().window(appId, editorTitle).has_value(); }, waitLimitMs, pollMs));
    EXPECT_EQ(session().screenshotAnswer(), "yes");
}

// GNOME gives a client no layer of its own: the "Link copied" notice is one of the desktop's
// notifications, with the same title and detail, and no window of the program's.
TEST_F(GnomeDesktop, LinkNoticeIsADesktopNotification)
{
    LinkServer server([](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"url":"https://l.example/a1"})", "application/json");
    });
    ASSERT_EQ(session().run("sh", {"-c", "mkdir -p ~/.config/Tavelin ~/.local/share/Tavelin"
                                         " && printf '[General]\\nshareServer=%s\\nnoTrayNoticeShown=true\\n' \"$0\""
                                         " > ~/.config/Tavelin/Tavelin.conf"
                                         " && (umask 077; printf key > ~/.local/share/Tavelin/share-token)",
                                   server.address()}).exitCode, 0);
    tavelin = session().start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([] { return session().window(appId).has_value(); }, waitLimitMs, pollMs));
    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {"--capture-full"}).exitCode, 0);
    ASSERT_TRUE(runUntil([] { return session().window(appId, editorTitle).has_value(); }, waitLimitMs, pollMs));

    ASSERT_TRUE(session().key("ctrl+l"));
    const std::pair<QString, QString> notice {text(S::linkCopied, Lang::uk), "https://l.example/a1"};
    EXPECT_TRUE(runUntil([&] { return session().notifications().contains(notice); }, waitLimitMs, pollMs));
    EXPECT_TRUE(runUntil([] { return !session().window(appId, editorTitle); }, waitLimitMs, pollMs));
    for (const GnomeSession::Window& window : session().windows())
        EXPECT_FALSE(window.appId == appId && window.title != text(S::settingsTitle, Lang::uk))
            << window.title.toStdString();
}

// Stock GNOME has no tray. A first start that asks for a capture (a bound key) shows no window
// before the editor; a plain start shows the settings window and, the first time only, the
// notice; a plain start while the program runs brings its settings window up. Every window says
// it is the desktop file's program.
TEST_F(GnomeDesktop, WithoutATrayNoWindowPrecedesACaptureAndTheNoticeComesOnce)
{
    const QString settingsTitle = text(S::settingsTitle, Lang::uk);
    ASSERT_TRUE(setNoticeSeen(false));
    tavelin = session().start(session().binDir() + "/tavelin", {"--capture-full"});
    const QSet<QString> beforeEditor = programTitlesUntil([](const QSet<QString>& now) { return now.contains(editorTitle); });
    EXPECT_EQ(beforeEditor, QSet<QString>({editorTitle}));

    EXPECT_EQ(session().run(session().binDir() + "/tavelin", {}).exitCode, 0);
    EXPECT_TRUE(programTitlesUntil([&](const QSet<QString>& now) { return now.contains(settingsTitle); })
                    .contains(settingsTitle));
    stopProcess(*tavelin);

    const struct {
        const char* name;
        qsizetype windows; // the settings window, and the notice beside it
    } starts[] = {{"first plain start", 2}, {"later plain start", 1}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ASSERT_TRUE(runUntil([] { return !session().window(appId); }, waitLimitMs, pollMs));
        tavelin = session().start(session().binDir() + "/tavelin", {});
        const QSet<QString> shown = programTitlesUntil([&](const QSet<QString>& now) {
            return now.size() == start.windows && now.contains(settingsTitle);
        });
        EXPECT_TRUE(shown.contains(settingsTitle));
        EXPECT_EQ(shown.contains(editorTitle), start.windows == 2);
        // The notice would come with the settings window.
        runUntil([] { return false; }, 500);
        qsizetype windows = 0;
        for (const GnomeSession::Window& window : session().windows())
            windows += window.appId == appId;
        EXPECT_EQ(windows, start.windows);
        stopProcess(*tavelin);
    }
}

}
