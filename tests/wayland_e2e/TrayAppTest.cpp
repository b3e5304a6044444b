#include "DesktopFixture.h"

#include "support/RunUntil.h"

#include "settings/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

namespace {

constexpr int waitLimitMs = 20000;
constexpr int pollMs = 50;

// The real program in the Wayland session, its icon in swaybar's tray; its hot keys are the
// compositor's binding of "tavelin --capture-area".
class WaylandTrayApp : public DesktopFixture {
protected:
    void TearDown() override
    {
        if (tavelin && tavelin->state() != QProcess::NotRunning) {
            tavelin->terminate();
            if (!tavelin->waitForFinished(5000))
                tavelin->kill();
            tavelin->waitForFinished(2000);
        }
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
    static int captureWindows()
    {
        int count = 0;
        for (const WaylandSession::Window& window : session().windows())
            count += window.appId == toolAppId;
        return count;
    }

    std::unique_ptr<QProcess> tavelin;
};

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

}
