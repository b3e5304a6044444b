#include "DesktopFixture.h"

#include "support/GraphicsDrivers.h"
#include "support/LinkServer.h"
#include "support/RunUntil.h"
#include "support/StopProcess.h"

#include "settings/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <utility>

namespace {

constexpr int waitLimitMs = 20000;
constexpr int pollMs = 50;

// The real program in the Wayland session, its icon in swaybar's tray; its hot keys are the
// compositor's binding of "tavelin --capture-area".
class WaylandTrayApp : public DesktopFixture {
protected:
    void TearDown() override
    {
        if (tavelin)
            stopProcess(*tavelin);
        QDir(picturesFolder()).removeRecursively();
    }

    // Starts tavelin from `program` and waits until its icon is in the tray.
    bool start(const QStringList& arguments = {}, const QString& program = {})
    {
        tavelin = session().start(program.isEmpty() ? session().binDir() + "/tavelin" : program, arguments);
        return runUntil([&] { return session().trayHoldsAnIcon(); }, waitLimitMs, pollMs);
    }
    // Another start of the program, which hands its arguments to the running one.
    int handOver(const QStringList& arguments) const
    {
        return session().run(session().binDir() + "/tavelin", arguments).exitCode;
    }

    static bool editorIsShown() { return session().window(programAppId, "Tavelin").has_value(); }
    static QString picturesFolder() { return session().home() + "/Pictures"; }
    static QStringList savedFiles()
    {
        QStringList files;
        for (QDirIterator it(picturesFolder(), {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        return files;
    }
    static QByteArray clipboard(const QString& type) { return session().run("wl-paste", {"--type", type}).output; }
    static int windowsOf(const QString& appId)
    {
        int count = 0;
        for (const WaylandSession::Window& window : session().windows())
            count += window.appId == appId;
        return count;
    }
    static int captureWindows() { return windowsOf(toolAppId); }
    // Whether a capture tool of this session (its home is the session's) is running.
    static bool captureToolIsRunning()
    {
        const QByteArray home = "HOME=" + QFile::encodeName(session().home());
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name("/proc/" + pid + "/comm");
            QFile environment("/proc/" + pid + "/environ");
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == toolAppId.toUtf8()
                && environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(home))
                return true;
        }
        return false;
    }
    static int programWindows() { return windowsOf(programAppId); }

    static std::optional<WaylandSession::Window> programWindow() { return session().window(programAppId); }
    static QRect workspace() { return session().workspaces().value("HEADLESS-1"); }

    std::unique_ptr<QProcess> tavelin;
};

// What differs between two pictures of the screen, inside `area`.
QRect changedPart(const QImage& before, const QImage& after, const QRect& area)
{
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

TEST_F(WaylandTrayApp, BoundCommandOpensAnEditorThatSavesAndCopies)
{
    ASSERT_TRUE(start());
    session().input().key("ctrl+shift+at");
    ASSERT_TRUE(waitForWindow(toolAppId));
    session().input().drag({200, 150}, {520, 390});
    ASSERT_TRUE(runUntil(editorIsShown, waitLimitMs, pollMs));

    session().input().key("ctrl+s");
    ASSERT_TRUE(runUntil([] { return savedFiles().size() == 1; }, waitLimitMs, pollMs));
    ASSERT_TRUE(runUntil([] { return !editorIsShown(); }, waitLimitMs, pollMs));
    const QImage saved(savedFiles().constFirst());
    EXPECT_EQ(saved.size(), QSize(320, 240));

    const QString types = QString::fromUtf8(session().run("wl-paste", {"--list-types"}).output);
    EXPECT_TRUE(types.contains("image/png")) << types.toStdString();
    EXPECT_TRUE(types.contains("image/tiff")) << types.toStdString();
    EXPECT_TRUE(samePixels(QImage::fromData(clipboard("image/png"), "PNG"), saved));
    EXPECT_TRUE(samePixels(QImage::fromData(clipboard("image/tiff"), "TIFF"), saved));

    // The last editor closed; the program stays in the tray.
    EXPECT_EQ(tavelin->state(), QProcess::Running);
}

TEST_F(WaylandTrayApp, FullScreenCommandFromAnotherStartCopiesTheScreen)
{
    ASSERT_TRUE(start());
    const QImage screen = session().screen();
    EXPECT_EQ(handOver({"--capture-full"}), 0);
    ASSERT_TRUE(runUntil(editorIsShown, waitLimitMs, pollMs));

    session().input().key("ctrl+c");
    ASSERT_TRUE(runUntil([] { return !editorIsShown(); }, waitLimitMs, pollMs));
    EXPECT_TRUE(samePixels(QImage::fromData(clipboard("image/png"), "PNG"), screen));
    EXPECT_TRUE(savedFiles().isEmpty());
}

// The compositor frames the windows, so nothing of the program needs a GL driver.
TEST_F(WaylandTrayApp, EditorAndSettingsMapNoGraphicsDriver)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(handOver({"--capture-full"}), 0);
    ASSERT_TRUE(runUntil(editorIsShown, waitLimitMs, pollMs));
    EXPECT_EQ(handOver({"--settings"}), 0);
    ASSERT_TRUE(runUntil([] { return programWindows() == 2; }, waitLimitMs, pollMs));
    EXPECT_EQ(graphicsDriversMappedBy(pid_t(tavelin->processId())), QStringList());
}

// A capture waiting for the user is not joined by a second one; once it ends, the next works.
TEST_F(WaylandTrayApp, SecondCaptureWhileOneIsOpenIsRefused)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(handOver({"--capture-area"}), 0);
    ASSERT_TRUE(waitForWindow(toolAppId));
    EXPECT_EQ(handOver({"--capture-area"}), 0);
    EXPECT_EQ(handOver({"--capture-full"}), 0);
    QThread::msleep(1500);
    EXPECT_EQ(captureWindows(), 1);
    EXPECT_FALSE(editorIsShown());

    session().input().key("Escape");
    ASSERT_TRUE(waitForNoWindow(toolAppId));
    // The capture ends when the tool has exited, which may be a while after its window went
    // (a sanitizer build checks for leaks on the way out).
    ASSERT_TRUE(runUntil([] { return !captureToolIsRunning(); }, waitLimitMs, pollMs));
    QThread::msleep(500);
    EXPECT_FALSE(editorIsShown());
    EXPECT_EQ(handOver({"--capture-area"}), 0);
    ASSERT_TRUE(waitForWindow(toolAppId));
    session().input().key("Escape");
    EXPECT_TRUE(waitForNoWindow(toolAppId));
}

// Without its capture tool the program cannot take a picture, and says so.
TEST_F(WaylandTrayApp, FailedCaptureIsShownInAnAlert)
{
    const QString lonely = session().home() + "/without-tool";
    ASSERT_TRUE(QDir().mkpath(lonely));
    QFile::remove(lonely + "/tavelin");
    ASSERT_TRUE(QFile::copy(session().binDir() + "/tavelin", lonely + "/tavelin"));
    ASSERT_TRUE(start({"--capture-full"}, lonely + "/tavelin"));
    EXPECT_TRUE(waitForWindow(programAppId, L(S::captureFailedTitle)));
    EXPECT_FALSE(editorIsShown());
}

// A window of fixed size is floated by a tiling compositor, which centres it: it must fit.
TEST_F(WaylandTrayApp, SettingsWindowFloatsWholeAndCentred)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(handOver({"--settings"}), 0);
    ASSERT_TRUE(runUntil([] { return programWindow().has_value(); }, waitLimitMs, pollMs));
    const WaylandSession::Window settings = *programWindow();
    EXPECT_TRUE(settings.floating);
    EXPECT_TRUE(settings.focused);
    EXPECT_TRUE(wholeAndCentredIn(settings.rect, workspace()));
}

// Started again from the desktop's launcher, the program hands over and the running one shows
// its settings window: nothing else would appear.
TEST_F(WaylandTrayApp, PlainSecondStartShowsTheSettingsWindow)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(handOver({}), 0);
    EXPECT_TRUE(waitForWindow(programAppId, L(S::settingsTitle)));
    EXPECT_EQ(tavelin->state(), QProcess::Running);
}

// Where the desktop floats the editor (sway by a rule of the user's), the size it asks for
// fits the output, title bar included, and the compositor centres it there.
TEST_F(WaylandTrayApp, FloatingEditorFitsAndIsCentred)
{
    session().run("swaymsg", {"for_window [app_id=\"org.tavelin.Tavelin\" title=\"^Tavelin$\"] floating enable"});
    ASSERT_TRUE(start());
    EXPECT_EQ(handOver({"--capture-full"}), 0);
    ASSERT_TRUE(runUntil(editorIsShown, waitLimitMs, pollMs));
    const WaylandSession::Window editor = *session().window(programAppId, "Tavelin");
    EXPECT_TRUE(editor.floating);
    EXPECT_TRUE(editor.focused);
    EXPECT_TRUE(wholeAndCentredIn(editor.rect, workspace()));
    EXPECT_GE(editor.rect.width(), 1080);
}

// The link's notice sits centred 80 points above the bottom of the usable area, and is no
// window: it neither takes the focus nor joins the tiling. At 2× it is drawn at twice the pixels
// in the same place.
TEST_F(WaylandTrayApp, LinkNoticeSitsAboveTheBottomAndIsNoWindow)
{
    LinkServer server([](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"url":"https://l.example/a1"})", "application/json");
    });
    ASSERT_EQ(session().run("sh", {"-c", "mkdir -p ~/.config/Tavelin ~/.local/share/Tavelin"
                                         " && printf '[General]\\nshareServer=%s\\n' \"$0\" > ~/.config/Tavelin/Tavelin.conf"
                                         " && (umask 077; printf key > ~/.local/share/Tavelin/share-token)",
                                   server.address()}).exitCode, 0);
    ASSERT_TRUE(start());
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        session().run("swaymsg", {"output", "HEADLESS-1", "scale", QString::number(scale)});
        const QRect area(workspace().topLeft() * scale, workspace().size() * scale); // in pixels
        QImage before;
        // The bar redraws at the new scale; the picture to compare with is a still one.
        ASSERT_TRUE(runUntil([&] {
            const QImage now = session().screen();
            return std::exchange(before, now) == now;
        }, waitLimitMs, 200));
        EXPECT_EQ(handOver({"--capture-full"}), 0);
        ASSERT_TRUE(runUntil(editorIsShown, waitLimitMs, pollMs));

        session().input().key("ctrl+l");
        QRect notice;
        ASSERT_TRUE(runUntil([&] {
            if (programWindow())
                return false;
            notice = changedPart(before, session().screen(), area);
            return !notice.isEmpty();
        }, waitLimitMs, 0));
        EXPECT_LE(std::abs(notice.center().x() - area.center().x()), scale);
        EXPECT_EQ(notice.bottom() + 1, area.bottom() + 1 - 80 * scale);
        EXPECT_LE(notice.width(), 460 * scale);
        EXPECT_GE(notice.height(), (12 + 14 + 2 + 12 + 12) * scale);
        ASSERT_TRUE(runUntil([&] { return changedPart(before, session().screen(), area).isEmpty(); }, waitLimitMs, pollMs));
    }
    EXPECT_EQ(server.received().size(), 4u); // a probe and an upload for each
    session().run("swaymsg", {"output", "HEADLESS-1", "scale", "1"});
}

}
