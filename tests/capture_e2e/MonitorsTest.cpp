#include "ScreenFixture.h"

#include "support/RunUntil.h"
#include "support/XorgMonitors.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

#include <unistd.h>

namespace {

using Monitor = XorgMonitors::Monitor;

// Two 2560 × 1440 monitors side by side, the left one primary; or the right one.
const QList<Monitor> dual{{{0, 0, 2560, 1440}, true}, {{2560, 0, 2560, 1440}}};
const QList<Monitor> dualRightPrimary{{{0, 0, 2560, 1440}}, {{2560, 0, 2560, 1440}, true}};
// A 1920 × 1080 laptop screen, bottom-aligned left of a 2560 × 1440 primary monitor: the root
// window's top-left 1920 × 360 is shown by neither.
const QList<Monitor> mixed{{{0, 360, 1920, 1080}}, {{1920, 0, 2560, 1440}, true}};

// Dots per metre at 72 dpi × the desktop's scale (Xft.dpi ÷ 96).
int dotsPerMetreAt(int dpi)
{
    return qRound(dpi * 72.0 / 96 / 0.0254);
}

QString text(int number)
{
    return QString::number(number);
}

// Real monitors side by side on one Xorg server; each test lays out the monitors it needs on it.
class Monitors : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "Xorg with the dummy video driver runs only as root";
        ASSERT_TRUE(server.isRunning()) << "Xorg (xserver-xorg-video-dummy) did not start";
        client = std::make_unique<X11Client>(server.display());
        ASSERT_TRUE(client->isConnected());
    }

    // Lays out the monitors at a desktop scale, with the known picture as wallpaper; what the
    // screen then shows as `import -window root` reads it.
    void show(const QList<Monitor>& monitors, int dpi)
    {
        ASSERT_TRUE(server.lay(monitors));
        server.setDpi(dpi);
        QRect root;
        for (const Monitor& monitor : monitors)
            root |= monitor.area;
        client->setRootPicture(ScreenFixture::knownPicture(QSize(root.right() + 1, root.bottom() + 1)));
        const QString file = folder.filePath("root.png");
        server.run("import", {"-window", "root", file}, 30000);
        screen = ScreenFixture::readImage(file);
        ASSERT_EQ(screen.size(), QSize(root.right() + 1, root.bottom() + 1));
    }

    std::unique_ptr<QProcess> startTool(const QStringList& flags) const
    {
        QFile::remove(outputPath());
        return ScreenFixture::startTool(flags + QStringList{outputPath()}, server.environment());
    }
    // Starts a selection and waits for its overlay, which dims `at`.
    std::unique_ptr<QProcess> startSelection(const QPoint& at = {100, 1000}) const
    {
        auto tool = startTool({"-i", "-x"});
        EXPECT_TRUE(ScreenFixture::waitForOverlay(*client, at, screen.pixel(at)));
        return tool;
    }
    QImage shot() const { return ScreenFixture::readImage(outputPath()); }
    QString outputPath() const { return folder.filePath("shot.png"); }
    void xdotool(const QStringList& arguments) const { server.run("xdotool", arguments); }
    void drag(const QPoint& from, const QPoint& to) const
    {
        const QPoint middle = (from + to) / 2;
        xdotool({"mousemove", text(from.x()), text(from.y()), "mousedown", "1", "mousemove", text(middle.x()),
                 text(middle.y()), "mousemove", text(to.x()), text(to.y()), "mouseup", "1"});
    }
    void click(const QPoint& at) const { xdotool({"mousemove", text(at.x()), text(at.y()), "click", "1"}); }

    XorgMonitors server;
    std::unique_ptr<X11Client> client;
    QTemporaryDir folder;
    QImage screen;
};

// A drag from one monitor into the next takes exactly the rectangle dragged, pixel for pixel,
// whatever the desktop's scale and however the monitors differ in size.
TEST_F(Monitors, DragAcrossMonitorsTakesExactlyTheDraggedRectangle)
{
    struct Drag {
        const char* name;
        const QList<Monitor>& monitors;
        int dpi;
        QPoint from;
        QPoint to;
    };
    const Drag cases[] = {
        {"two monitors at 1x", dual, 96, {2000, 500}, {3000, 1000}},
        {"leftwards and up", dual, 96, {3000, 1000}, {2000, 500}},
        {"two monitors at 2x", dual, 192, {2000, 500}, {3000, 1000}},
        {"two monitors at 1.5x", dual, 144, {2001, 501}, {3001, 1001}},
        {"from a laptop into a larger monitor", mixed, 96, {1000, 700}, {2500, 1200}},
    };
    for (const Drag& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.monitors, c.dpi);
        auto tool = startSelection();
        drag(c.from, c.to);

        ASSERT_EQ(ScreenFixture::exitStatus(*tool), 0);
        const QRect dragged(QPoint(qMin(c.from.x(), c.to.x()), qMin(c.from.y(), c.to.y())),
                            QPoint(qMax(c.from.x(), c.to.x()) - 1, qMax(c.from.y(), c.to.y()) - 1));
        EXPECT_EQ(shot().size(), dragged.size());
        EXPECT_TRUE(ScreenFixture::samePixels(shot(), screen.copy(dragged)));
        EXPECT_EQ(shot().dotsPerMeterX(), dotsPerMetreAt(c.dpi));
    }
}

// A click on bare wallpaper takes the monitor under the pointer, not the whole root window: on
// a desktop without a window of its own and on one whose desktop window covers every monitor.
TEST_F(Monitors, ClickOnWallpaperTakesTheMonitorUnderThePointer)
{
    struct Click {
        const char* name;
        const QList<Monitor>& monitors;
        bool desktopWindow;
        QPoint at;
        QRect taken;
    };
    const Click cases[] = {
        {"right monitor, bare root", dual, false, {4000, 700}, {2560, 0, 2560, 1440}},
        {"left monitor, desktop window", dual, true, {300, 300}, {0, 0, 2560, 1440}},
        {"laptop beside a larger monitor, desktop window", mixed, true, {900, 1000}, {0, 360, 1920, 1080}},
    };
    for (const Click& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.monitors, 96);
        std::unique_ptr<X11Client> desktop;
        if (c.desktopWindow) {
            desktop = std::make_unique<X11Client>(server.display());
            const xcb_window_t window = desktop->openWindow(QRect(QPoint(0, 0), screen.size()), Qt::darkGreen, "desktop");
            desktop->setProperty(window, "_NET_WM_WINDOW_TYPE", "ATOM", {desktop->atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
            screen.fill(QColor(Qt::darkGreen));
        }
        auto tool = startSelection();
        click(c.at);

        ASSERT_EQ(ScreenFixture::exitStatus(*tool), 0);
        EXPECT_EQ(shot().size(), c.taken.size());
        EXPECT_TRUE(ScreenFixture::samePixels(shot(), screen.copy(c.taken)));
    }
}

// What is lit is the window under the pointer, wherever the pointer is: the last one leaves
// its light behind when the pointer goes on to another monitor, and one that lies across two
// monitors is lit on both, as a click takes the whole of it.
TEST_F(Monitors, HighlightFollowsThePointerAcrossMonitors)
{
    show(dual, 96);
    const QRect left(400, 400, 600, 400);
    const QRect across(2300, 600, 600, 400);
    QPainter painter(&screen);
    for (const QRect& window : {left, across}) {
        client->openWindow(window, Qt::yellow, "window");
        painter.fillRect(window, Qt::yellow);
    }
    painter.end();
    const auto shown = [&](const QPoint& at) { return client->pixel(at) == screen.pixel(at); };
    const QPoint inLeft = left.center();
    const QPoint acrossOnLeft(2400, 800);
    const QPoint acrossOnRight(2800, 800);
    const QPoint wallpaperOnRight(4000, 300);
    auto tool = startSelection();

    struct Step {
        const char* name;
        QPoint pointer;
        QList<QPoint> lit;
        QList<QPoint> dimmed;
    };
    const Step steps[] = {
        {"over the left window", inLeft, {inLeft}, {acrossOnLeft, acrossOnRight, wallpaperOnRight}},
        {"over the right monitor's wallpaper", wallpaperOnRight, {wallpaperOnRight}, {inLeft, acrossOnLeft}},
        {"over the window across both", acrossOnRight, {acrossOnLeft, acrossOnRight}, {inLeft, wallpaperOnRight}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        xdotool({"mousemove", text(step.pointer.x()), text(step.pointer.y())});
        EXPECT_TRUE(runUntil([&] {
            return std::all_of(step.lit.begin(), step.lit.end(), shown)
                && std::none_of(step.dimmed.begin(), step.dimmed.end(), shown);
        }, 10000, 20));
    }
    xdotool({"click", "1"});
    ASSERT_EQ(ScreenFixture::exitStatus(*tool), 0);
    EXPECT_TRUE(ScreenFixture::samePixels(shot(), screen.copy(across)));
}

// A full-screen shot is the primary monitor, every pixel of it and none of the next one, at
// every scale: at 1.5× Qt's rounded screen size would reach one column into the neighbour.
TEST_F(Monitors, MainDisplayIsExactlyThePrimaryMonitorAtEveryScale)
{
    struct Case {
        const char* name;
        const QList<Monitor>& monitors;
        int dpi;
        QRect primary;
    };
    const Case cases[] = {
        {"left primary at 1x", dual, 96, {0, 0, 2560, 1440}},
        {"left primary at 1.5x", dual, 144, {0, 0, 2560, 1440}},
        {"left primary at 1.25x", dual, 120, {0, 0, 2560, 1440}},
        {"right primary at 1.5x", dualRightPrimary, 144, {2560, 0, 2560, 1440}},
        {"larger monitor beside a laptop at 2x", mixed, 192, {1920, 0, 2560, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.monitors, c.dpi);
        auto tool = startTool({"-x", "-m"});

        ASSERT_EQ(ScreenFixture::exitStatus(*tool), 0);
        EXPECT_EQ(shot().size(), c.primary.size());
        EXPECT_TRUE(ScreenFixture::samePixels(shot(), screen.copy(c.primary)));
        EXPECT_EQ(shot().dotsPerMeterX(), dotsPerMetreAt(c.dpi));
    }
}

}
