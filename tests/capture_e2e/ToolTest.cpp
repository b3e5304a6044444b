#include "ScreenFixture.h"
#include "capture/CaptureFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>

namespace {

using ToolTest = ScreenFixture;

constexpr int dotsPerMetreAt1x = 2835; // 72 dpi
constexpr int dotsPerMetreAt2x = 5669; // 144 dpi

struct Scale {
    const char* name;
    const char* factor; // QT_SCALE_FACTOR, empty for none
    int dotsPerMetre;
};
const Scale scales[] = {{"1x", "", dotsPerMetreAt1x}, {"2x", "2", dotsPerMetreAt2x}};

QProcessEnvironment scaled(QProcessEnvironment environment, const Scale& scale)
{
    if (*scale.factor)
        environment.insert("QT_SCALE_FACTOR", scale.factor);
    return environment;
}

mode_t fileMode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST_F(ToolTest, MainDisplayIsTheWholeScreenAtItsScale)
{
    for (const Scale& scale : scales) {
        SCOPED_TRACE(scale.name);
        QFile::remove(outputPath());
        auto tool = startTool({"-x", "-m", outputPath()}, scaled(server.environment(), scale));

        ASSERT_EQ(exitStatus(*tool), 0);
        const QImage shot = readImage(outputPath());
        EXPECT_TRUE(samePixels(shot, picture));
        EXPECT_EQ(shot.dotsPerMeterX(), scale.dotsPerMetre);
        EXPECT_EQ(shot.dotsPerMeterY(), scale.dotsPerMetre);
        EXPECT_EQ(fileMode(outputPath()), 0600u);
    }
}

// A full-screen shot of a plain desktop is taken without Qt; it must see the screen as Qt
// does. QT_SCALE_FACTOR=1 scales nothing but makes the tool ask Qt, so each shot is compared
// with Qt's own at every desktop resolution a user may set.
TEST_F(ToolTest, MainDisplayWithoutQtMatchesQtAtEveryDesktopResolution)
{
    const char* const resolutions[] = {"", "96", "120", "144", "192", " 144 "};
    for (const char* dpi : resolutions) {
        SCOPED_TRACE(std::string("Xft.dpi: ") + dpi);
        if (*dpi)
            server.run("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                                 QStringLiteral("Xft.antialias:\t1\nXft.dpi:\t%1\n").arg(dpi)});
        else
            server.run("xprop", {"-root", "-remove", "RESOURCE_MANAGER"});
        QList<QImage> shots;
        for (const char* factor : {"", "1"}) {
            QFile::remove(outputPath());
            auto tool = startTool({"-x", "-m", outputPath()}, scaled(server.environment(), {"", factor, 0}));
            ASSERT_EQ(exitStatus(*tool), 0);
            shots << readImage(outputPath());
        }
        EXPECT_TRUE(samePixels(shots[0], picture));
        EXPECT_TRUE(samePixels(shots[0], shots[1]));
        EXPECT_EQ(shots[0].dotsPerMeterX(), shots[1].dotsPerMeterX());
        EXPECT_EQ(shots[0].dotsPerMeterY(), shots[1].dotsPerMeterY());
    }
}

// A server that shares no memory with the tool (one on another machine, say) is read through
// the socket, to the same pixels.
TEST_F(ToolTest, ReadsAServerWithoutSharedMemoryToo)
{
    XvfbServer unshared(screenSize.width(), screenSize.height(), 24, {"-extension", "MIT-SHM"});
    ASSERT_TRUE(unshared.isRunning());
    X11Client unsharedClient(unshared.display());
    unsharedClient.setRootPicture(picture);
    auto tool = startTool({"-x", "-m", outputPath()}, unshared.environment());

    ASSERT_EQ(exitStatus(*tool), 0);
    EXPECT_TRUE(samePixels(readImage(outputPath()), picture));
    EXPECT_EQ(fileMode(outputPath()), 0600u);
}

// What is written is the frozen screen inside the drag, whichever way it went, in device
// pixels whatever the scale: not the dimmed overlay, its frame or its label.
TEST_F(ToolTest, DragWritesExactlyTheDraggedRectangle)
{
    struct Drag {
        QPoint from;
        QPoint to;
    };
    const Drag drags[] = {{{100, 120}, {300, 250}}, {{700, 590}, {520, 410}}};
    for (const Scale& scale : scales) {
        for (const Drag& drag : drags) {
            SCOPED_TRACE(testing::Message() << scale.name << " from " << drag.from.x() << ","
                                            << drag.from.y());
            QFile::remove(outputPath());
            auto tool = startTool({"-i", "-x", outputPath()}, scaled(server.environment(), scale));
            ASSERT_TRUE(waitForOverlay());
            const QPoint middle = (drag.from + drag.to) / 2;
            xdotool({"mousemove", QString::number(drag.from.x()), QString::number(drag.from.y()),
                     "mousedown", "1", "mousemove", QString::number(middle.x()), QString::number(middle.y()),
                     "mousemove", QString::number(drag.to.x()), QString::number(drag.to.y()), "mouseup", "1"});

            ASSERT_EQ(exitStatus(*tool), 0);
            const QRect dragged(QPoint(qMin(drag.from.x(), drag.to.x()), qMin(drag.from.y(), drag.to.y())),
                                QSize(qAbs(drag.to.x() - drag.from.x()), qAbs(drag.to.y() - drag.from.y())));
            const QImage shot = readImage(outputPath());
            EXPECT_EQ(shot.size(), dragged.size());
            EXPECT_TRUE(samePixels(shot, picture.copy(dragged)));
            EXPECT_EQ(shot.dotsPerMeterX(), scale.dotsPerMetre);
        }
    }
}

// A click takes the frame of the topmost window under the pointer, decorations included, as
// the window manager drew it.
TEST_F(ToolTest, ClickTakesTheTopmostWindowUnderThePointer)
{
    ASSERT_TRUE(server.startWindowManager());
    const xcb_window_t lower = client->openWindow({100, 100, 300, 200}, Qt::red, "lower");
    ASSERT_TRUE(client->waitUntilManaged(lower));
    const xcb_window_t upper = client->openWindow({250, 220, 300, 200}, Qt::blue, "upper");
    ASSERT_TRUE(client->waitUntilManaged(upper));
    // The window manager's frame: the client's ancestor that is a child of the root window.
    const auto frameOf = [&](xcb_window_t window) {
        const auto field = [](const QString& info, const QString& label) {
            return QRegularExpression(label + ":\\s+(\\S+)").match(info).captured(1);
        };
        QString top = QString::number(window);
        for (int depth = 0; depth < 10; ++depth) {
            const QString tree = server.run("xwininfo", {"-tree", "-id", top});
            const QString parent = field(tree, "Parent window id");
            if (parent.isEmpty() || parent == field(tree, "Root window id"))
                break;
            top = parent;
        }
        const QString info = server.run("xwininfo", {"-id", top});
        return QRect(field(info, "Absolute upper-left X").toInt(), field(info, "Absolute upper-left Y").toInt(),
                     field(info, "Width").toInt(), field(info, "Height").toInt());
    };
    const QImage screen = shownScreen();
    ASSERT_FALSE(screen.isNull());

    struct Click {
        const char* name;
        QPoint at;
        xcb_window_t window;
    };
    const Click clicks[] = {{"where both windows are", {300, 280}, upper},
                            {"on the lower window alone", {150, 150}, lower}};
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        const QRect frame = frameOf(click.window);
        ASSERT_GT(frame.width(), 300);
        QFile::remove(outputPath());
        auto tool = startTool({"-i", "-x", outputPath()});
        ASSERT_TRUE(waitForOverlay());
        xdotool({"mousemove", QString::number(click.at.x()), QString::number(click.at.y()), "click", "1"});

        ASSERT_EQ(exitStatus(*tool), 0);
        const QImage shot = readImage(outputPath());
        EXPECT_EQ(shot.size(), frame.size());
        EXPECT_TRUE(samePixels(shot, screen.copy(frame)));
    }
}

// What a click takes of windows that are more than they show: one that draws its own title bar
// keeps an invisible shadow inside its X window (_GTK_FRAME_EXTENTS: left, right, top, bottom),
// which is left out; the desktop's own window, under every other, is bare wallpaper, and the
// click takes the screen.
TEST_F(ToolTest, ClickLeavesOutShadowsAndTakesTheScreenOverTheDesktopWindow)
{
    const xcb_window_t desktop = client->openWindow(QRect(QPoint(0, 0), screenSize), Qt::darkGreen, "desktop");
    client->setProperty(desktop, "_NET_WM_WINDOW_TYPE", "ATOM", {client->atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
    const QRect drawn(120, 90, 400, 300);
    const xcb_window_t ownFrame = client->openWindow(drawn, Qt::yellow, "own frame");
    client->setProperty(ownFrame, "_GTK_FRAME_EXTENTS", "CARDINAL", {26, 26, 23, 29});
    const QImage screen = shownScreen();
    ASSERT_FALSE(screen.isNull());

    struct Click {
        const char* name;
        QPoint at;
        QRect taken;
    };
    const Click clicks[] = {
        {"inside the drawn frame", {300, 200}, drawn.adjusted(26, 23, -26, -29)},
        {"on the desktop window", {700, 500}, QRect(QPoint(0, 0), screenSize)},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        QFile::remove(outputPath());
        auto tool = startTool({"-i", "-x", outputPath()});
        const QPoint dimmed(700, 40);
        ASSERT_TRUE(waitForOverlay(dimmed, screen.pixel(dimmed)));
        xdotool({"mousemove", QString::number(click.at.x()), QString::number(click.at.y()), "click", "1"});

        ASSERT_EQ(exitStatus(*tool), 0);
        const QImage shot = readImage(outputPath());
        EXPECT_EQ(shot.size(), click.taken.size());
        EXPECT_TRUE(samePixels(shot, screen.copy(click.taken)));
    }
}

TEST_F(ToolTest, CancelWritesNothing)
{
    struct Cancel {
        const char* name;
        QStringList input;
    };
    const Cancel cancels[] = {
        {"Escape", {"key", "Escape"}},
        {"right click", {"mousemove", "200", "200", "click", "3"}},
        {"Escape during a drag", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "300", "300",
                                  "key", "Escape", "mouseup", "1"}},
    };
    for (const Cancel& cancel : cancels) {
        SCOPED_TRACE(cancel.name);
        auto tool = startTool({"-i", "-x", outputPath()});
        ASSERT_TRUE(waitForOverlay());
        xdotool(cancel.input);

        EXPECT_EQ(exitStatus(*tool), 1);
        EXPECT_TRUE(folderEntries(folder.path()).isEmpty());
    }
}

// Started by a hot key, the tool finds the keyboard held until the key is released; Escape
// must still reach it afterwards, not the window that has the focus.
TEST_F(ToolTest, TakesTheKeyboardOnceAnotherClientLetsGo)
{
    ASSERT_TRUE(server.startWindowManager());
    ASSERT_TRUE(client->waitUntilManaged(client->openWindow({100, 100, 300, 200}, Qt::red, "focused")));
    xdotool({"search", "--sync", "--name", "^focused$", "windowactivate", "--sync"});
    ASSERT_TRUE(client->grabKeyboard());
    auto tool = startTool({"-i", "-x", outputPath()});
    ASSERT_TRUE(waitForOverlay());
    client->releaseKeyboard();
    bool toolHasKeyboard = false;
    for (int attempt = 0; attempt < 200 && !toolHasKeyboard; ++attempt) {
        toolHasKeyboard = !client->grabKeyboard();
        if (!toolHasKeyboard) {
            client->releaseKeyboard();
            QThread::msleep(25);
        }
    }
    ASSERT_TRUE(toolHasKeyboard);
    xdotool({"key", "Escape"});

    EXPECT_EQ(exitStatus(*tool), 1);
    EXPECT_TRUE(folderEntries(folder.path()).isEmpty());
}

// The program that started a selection dies: the tool goes too, letting go of the keyboard,
// and leaves no file.
TEST_F(ToolTest, EndsWithTheProgramThatStartedIt)
{
    QProcess parent;
    parent.setProcessEnvironment(server.environment());
    parent.start("sh", {"-c", "\"$0\" -i -x \"$1\" & wait", toolPath(), outputPath()});
    ASSERT_TRUE(parent.waitForStarted());
    ASSERT_TRUE(waitForOverlay());
    ASSERT_FALSE(client->grabKeyboard());
    parent.kill();
    parent.waitForFinished();

    bool keyboardIsFree = false;
    for (int attempt = 0; attempt < 400 && !keyboardIsFree; ++attempt) {
        keyboardIsFree = client->grabKeyboard();
        if (!keyboardIsFree)
            QThread::msleep(25);
    }
    EXPECT_TRUE(keyboardIsFree);
    client->releaseKeyboard();
    // The keyboard is free because the tool's connection closed: it is gone, and wrote nothing.
    EXPECT_TRUE(folderEntries(folder.path()).isEmpty());
}

// Without a display, with a bad command line or with something already at the path, the
// tool ends with a failure and leaves what is there alone; its status says why: an X server it
// cannot reach has a screen it cannot read.
TEST_F(ToolTest, FailsWithoutWritingWhenItCannotCapture)
{
    QProcessEnvironment noDisplay = server.environment();
    noDisplay.remove("DISPLAY");
    QProcessEnvironment deadDisplay = server.environment();
    deadDisplay.insert("DISPLAY", ":59999");
    // A Wayland session's screen is the compositor's alone: with its compositor gone the tool
    // fails rather than read the X11 display, which would show X clients only.
    QProcessEnvironment wayland = server.environment();
    wayland.insert("WAYLAND_DISPLAY", "wayland-59999");
    const QString target = folder.filePath("target");
    const int unreadable = ToolExit::status(CaptureFailure::screenUnreadable);
    const int toolFailed = ToolExit::status(CaptureFailure::tool);

    struct Failure {
        const char* name;
        QStringList arguments;
        QProcessEnvironment environment;
        int exitStatus;
        bool linkAtPath = false;
    };
    const Failure failures[] = {
        {"no display", {"-x", "-m", outputPath()}, noDisplay, unreadable},
        {"display that does not answer", {"-i", "-x", outputPath()}, deadDisplay, unreadable},
        {"Wayland compositor that does not answer", {"-x", "-m", outputPath()}, wayland, toolFailed},
        {"no path", {"-x", "-m"}, server.environment(), toolFailed},
        {"unknown flag", {"-x", "-q", outputPath()}, server.environment(), toolFailed},
        {"a link at the path", {"-x", "-m", outputPath()}, server.environment(), toolFailed, true},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        QFile::remove(outputPath());
        if (failure.linkAtPath)
            QFile::link(target, outputPath());
        auto tool = startTool(failure.arguments, failure.environment);

        EXPECT_EQ(exitStatus(*tool), failure.exitStatus);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(outputPath()).isSymLink(), failure.linkAtPath);
    }
}

// A server whose pixels are not 32-bit words (here 16-bit colour) is one the tool cannot read,
// with Qt and without, and says so rather than write a wrong picture.
TEST(ToolOnAnUnreadableScreen, SaysTheScreenCannotBeRead)
{
    XvfbServer server(320, 240, 16);
    QTemporaryDir folder;
    const QString output = folder.filePath("shot.png");
    for (const QStringList& flags : {QStringList {"-x", "-m"}, QStringList {"-i", "-x"}}) {
        SCOPED_TRACE(flags.join(' ').toStdString());
        auto tool = ScreenFixture::startTool(flags + QStringList {output}, server.environment());
        EXPECT_EQ(ScreenFixture::exitStatus(*tool), ToolExit::status(CaptureFailure::screenUnreadable));
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

}
