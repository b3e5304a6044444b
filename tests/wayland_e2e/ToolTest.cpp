#include "DesktopFixture.h"

#include "support/GraphicsDrivers.h"
#include "support/RunUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace {

using WaylandTool = DesktopFixture;

constexpr int dotsPerMetreAt1x = 2835; // 72 dpi
constexpr int dotsPerMetreAt2x = 5669; // 144 dpi

mode_t fileMode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QString shotPath()
{
    return DesktopFixture::session().home() + QStringLiteral("/shot.png");
}

QString toolPath()
{
    return DesktopFixture::session().binDir() + QStringLiteral("/tavelin-capture");
}

int waitForExit(QProcess& tool)
{
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

void setOutputScale(int scale)
{
    DesktopFixture::session().run("swaymsg", {"output", "HEADLESS-1", "scale", QString::number(scale)});
    // Clients hear of the new scale through the compositor; give the bar a moment to redraw.
    QThread::msleep(500);
}

// The portal hands over the compositor's picture without a dialog, at the output's scale.
TEST_F(WaylandTool, MainDisplayEqualsTheCompositorsPictureAtItsScale)
{
    const struct {
        int scale;
        int dotsPerMetre;
    } scales[] = {{1, dotsPerMetreAt1x}, {2, dotsPerMetreAt2x}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(scale.scale);
        setOutputScale(scale.scale);
        QFile::remove(shotPath());
        const QImage screen = session().screen();
        ASSERT_EQ(session().run(toolPath(), {"-x", "-m", shotPath()}).exitCode, 0);

        const QImage shot(shotPath());
        EXPECT_TRUE(samePixels(shot, screen));
        EXPECT_EQ(shot.dotsPerMeterX(), scale.dotsPerMetre);
        EXPECT_EQ(shot.dotsPerMeterY(), scale.dotsPerMetre);
        EXPECT_EQ(fileMode(shotPath()), 0600u);
    }
    setOutputScale(1);
}

// Over the portal's picture the overlay takes what is dragged, whichever way; a click without
// a drag takes the whole screen, since no window can be picked on Wayland. The pointer moves in
// the output's pixels, so at 2× the same drags must give the same pixels, at 144 dpi.
TEST_F(WaylandTool, InteractiveWritesTheDraggedAreaOrTheWholeScreenOnAClick)
{
    const struct {
        int scale;
        int dotsPerMetre;
    } scales[] = {{1, dotsPerMetreAt1x}, {2, dotsPerMetreAt2x}};
    const struct {
        const char* name;
        QPoint from;
        QPoint to;
        QRect expected;
    } cases[] = {
        {"drag down and right", {100, 120}, {420, 360}, QRect(100, 120, 320, 240)},
        {"drag up and left", {1200, 700}, {1000, 500}, QRect(1000, 500, 200, 200)},
        {"odd corners", {101, 51}, {358, 298}, QRect(101, 51, 257, 247)},
        {"click", {640, 400}, {640, 400}, QRect(0, 0, 1280, 720)},
    };
    for (const auto& scale : scales) {
        setOutputScale(scale.scale);
        const QImage screen = session().screen();
        ASSERT_EQ(screen.size(), QSize(1280, 720));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(scale.scale) + "x " + c.name);
            // The session hides a resting pointer after 200 ms; until then the portal's picture
            // still shows it where the last case left it.
            QThread::msleep(300);
            QFile::remove(shotPath());
            auto tool = session().start(toolPath(), {"-i", "-x", shotPath()});
            ASSERT_TRUE(waitForWindow(toolAppId));
            if (c.from == c.to)
                session().input().click(c.from);
            else
                session().input().drag(c.from, c.to);

            ASSERT_EQ(waitForExit(*tool), 0);
            const QImage shot(shotPath());
            EXPECT_TRUE(samePixels(shot, screen.copy(c.expected)));
            EXPECT_EQ(shot.dotsPerMeterX(), scale.dotsPerMetre);
            EXPECT_EQ(shot.dotsPerMeterY(), scale.dotsPerMetre);
            EXPECT_EQ(fileMode(shotPath()), 0600u);
            ASSERT_TRUE(waitForNoWindow(toolAppId));
        }
    }
    setOutputScale(1);
}

// The overlay is drawn by the CPU: whatever GL driver the machine has stays out of the tool.
TEST_F(WaylandTool, OverlayMapsNoGraphicsDriver)
{
    auto tool = session().start(toolPath(), {"-i", "-x", shotPath()});
    ASSERT_TRUE(waitForWindow(toolAppId));
    EXPECT_EQ(graphicsDriversMappedBy(pid_t(tool->processId())), QStringList());
    session().input().key("Escape");
    EXPECT_EQ(waitForExit(*tool), 1);
}

TEST_F(WaylandTool, EscapeWritesNothing)
{
    QFile::remove(shotPath());
    auto tool = session().start(toolPath(), {"-i", "-x", shotPath()});
    ASSERT_TRUE(waitForWindow(toolAppId));
    session().input().key("Escape");

    EXPECT_EQ(waitForExit(*tool), 1);
    EXPECT_FALSE(QFileInfo::exists(shotPath()));
    EXPECT_TRUE(waitForNoWindow(toolAppId));
}

}
