#include "support/PrivateBus.h"
#include "support/RunUntil.h"
#include "support/StopProcess.h"
#include "support/TrayHost.h"
#include "support/XvfbServer.h"

#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The conditions ask xdotool, a process each time.
constexpr int waitLimitMs = 15000;
constexpr int pollMs = 25;

// The real program in a desktop of its own: Xvfb, a window manager and a tray.
class TrayApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.isRunning());
        ASSERT_TRUE(display.startWindowManager());
        tray = std::make_unique<TrayHost>(display);
        ASSERT_TRUE(tray->isRunning());
        ASSERT_TRUE(saveFolder.isValid());
        Settings::setSaveFolder(QUrl::fromLocalFile(saveFolder.path()));
        environment = display.environment();
    }

    void TearDown() override
    {
        stopProcess(tavelin);
    }

    // Starts tavelin and waits until its icon is in the tray, which is when its hot keys are up.
    bool start(const QStringList& arguments = {}, const QString& workingDirectory = {})
    {
        tavelin.setProcessEnvironment(environment);
        if (!workingDirectory.isEmpty())
            tavelin.setWorkingDirectory(workingDirectory);
        tavelin.start(TAVELIN_BINARY_DIR "/tavelin", arguments);
        return tavelin.waitForStarted(5000) && runUntil([&] { return tray->holdsIconOf("tavelin"); }, waitLimitMs, pollMs);
    }

    QString xdotool(const QStringList& arguments) const { return display.run("xdotool", arguments); }
    QString visibleWindows(const QStringList& search) const
    {
        return xdotool(QStringList{"search", "--onlyvisible"} + search).trimmed();
    }
    // xdotool matches names without regard to case, and the tray icon's window is "tavelin".
    QStringList editorWindows() const
    {
        QStringList editors;
        for (const QString& window : visibleWindows({"--name", "^Tavelin$"}).split('\n', Qt::SkipEmptyParts))
            if (xdotool({"getwindowname", window}).trimmed() == "Tavelin")
                editors << window;
        return editors;
    }
    bool editorIsShown() const { return !editorWindows().isEmpty(); }

    QStringList savedFiles() const { return QDir(saveFolder.path()).entryList({"*.png"}, QDir::Files); }

    bool captureToolIsShown() const { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }

    XvfbServer display {1280, 800};
    std::unique_ptr<TrayHost> tray;
    QTemporaryDir saveFolder;
    // The programs' environment: the display's, and a session bus where the test has one.
    QProcessEnvironment environment;
    QProcess tavelin;
};

// The same desktop with a session bus, on which a later start of the program (what a key bound
// to "tavelin --capture-area" runs) finds the running one.
class TrayAppOnABus : public TrayApp {
protected:
    void SetUp() override
    {
        TrayApp::SetUp();
        ASSERT_FALSE(bus.address().isEmpty());
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    }

    // The exit code of another start of the program, or -1 when it did not end (it runs on its
    // own instead of handing over). `display` replaces the desktop's where it is given.
    int laterStart(const QStringList& arguments, const QString& display = {})
    {
        QProcessEnvironment laterEnvironment = environment;
        if (!display.isEmpty())
            laterEnvironment.insert("DISPLAY", display);
        QProcess later;
        later.setProcessEnvironment(laterEnvironment);
        later.start(TAVELIN_BINARY_DIR "/tavelin", arguments);
        if (!later.waitForFinished(waitLimitMs)) {
            stopProcess(later);
            return -1;
        }
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

    PrivateBus bus;
};

TEST_F(TrayApp, AreaHotKeyOpensAnEditorThatSavesAndCopies)
{
    ASSERT_TRUE(start());
    xdotool({"key", "ctrl+shift+2"});
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"mousemove", "200", "150", "mousedown", "1", "mousemove", "300", "250", "mousemove", "520", "390",
             "mouseup", "1"});
    ASSERT_TRUE(runUntil([&] { return editorIsShown(); }, waitLimitMs, pollMs));

    const QString editor = editorWindows().constFirst();
    xdotool({"windowactivate", "--sync", editor});
    xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(runUntil([&] { return savedFiles().size() == 1; }, waitLimitMs, pollMs));
    ASSERT_TRUE(runUntil([&] { return !editorIsShown(); }, waitLimitMs, pollMs));

    const QImage saved(saveFolder.filePath(savedFiles().constFirst()));
    EXPECT_EQ(saved.size(), QSize(320, 240));
    const QString targets = display.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    QProcess clip;
    clip.setProcessEnvironment(display.environment());
    clip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(clip.waitForFinished(10000));
    EXPECT_EQ(QImage::fromData(clip.readAllStandardOutput(), "PNG").size(), saved.size());

    // The last editor closed; the program stays in the tray.
    QThread::msleep(300);
    EXPECT_EQ(tavelin.state(), QProcess::Running);
}

// Text reading's libraries (Tesseract and what it brings, the detector's OpenCV) weigh on every
// idle program: they come with the first auto-blur, not with the tray.
TEST_F(TrayApp, IdleProgramHasNotLoadedTheTextReading)
{
    ASSERT_TRUE(start());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(tavelin.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libtesseract", "liblept", "libtavelin-text-reading", "libopencv", "libtavelin-text-net"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

TEST_F(TrayApp, OpenArgumentOpensTheFileRelativeToTheWorkingDirectoryAndKeepsIt)
{
    QTemporaryDir work;
    QDir(work.path()).mkpath("shots");
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(work.filePath("shots/picture.png")));

    ASSERT_TRUE(start({"--open", "shots/picture.png"}, work.path()));
    EXPECT_TRUE(runUntil([&] { return editorIsShown(); }, waitLimitMs, pollMs));
    QThread::msleep(500);
    EXPECT_TRUE(QFileInfo::exists(work.filePath("shots/picture.png")));
}

TEST_F(TrayApp, OpenAsLastArgumentStartsNormally)
{
    ASSERT_TRUE(start({"--open"}));
    QThread::msleep(500);
    EXPECT_FALSE(editorIsShown());
    EXPECT_EQ(tavelin.state(), QProcess::Running);
}

TEST_F(TrayApp, CancelledAreaCaptureOpensNoEditor)
{
    ASSERT_TRUE(start());
    xdotool({"key", "ctrl+shift+2"});
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(runUntil([&] { return visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }, waitLimitMs, pollMs));
    QThread::msleep(500);
    EXPECT_FALSE(editorIsShown());
}

TEST_F(TrayApp, ClickOnTheTrayIconOpensTheMenuWhoseFirstItemCapturesAnArea)
{
    ASSERT_TRUE(start());
    const QPoint icon = tray->firstIconCentre();
    ASSERT_GE(icon.x(), 0);
    xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin"}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"key", "Down", "Return"});
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
}

TEST_F(TrayApp, HotKeysRestWhileAShortcutIsRecordedAndWorkAfterwards)
{
    ASSERT_TRUE(start({"--settings"}));
    const QString settingsTitle = text(S::settingsTitle, Settings::language());
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--name", settingsTitle}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"windowactivate", "--sync", visibleWindows({"--name", settingsTitle}).section('\n', 0, 0)});

    // Tab from the language to the area recorder, start recording, then press the full-screen
    // hot key: the recorder gets it (and refuses it as the other shortcut), no capture starts.
    xdotool({"key", "--delay", "100", "Tab", "space"});
    QThread::msleep(300);
    xdotool({"key", "ctrl+shift+1"});
    QThread::msleep(1500);
    EXPECT_FALSE(editorIsShown());
    EXPECT_EQ(Settings::areaShortcut(), Shortcut::defaultArea());

    // The recording is over: the area hot key works again.
    xdotool({"key", "ctrl+shift+2"});
    EXPECT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
}

// Held past the repeat delay, the hot key repeats dozens of times; it is still one capture.
TEST_F(TrayApp, HeldHotKeyOpensOneEditor)
{
    ASSERT_TRUE(start());
    xdotool({"keydown", "ctrl+shift+1"});
    QThread::msleep(1500);
    xdotool({"keyup", "ctrl+shift+1"});
    ASSERT_TRUE(runUntil([&] { return editorIsShown(); }, waitLimitMs, pollMs));
    QThread::msleep(1000);
    EXPECT_EQ(editorWindows().size(), 1);
}

// A desktop without a tray: the program says so, shows its settings window and quits on
// Ctrl+Q there.
TEST_F(TrayApp, WithoutATrayTheSettingsWindowOffersQuit)
{
    tray.reset();
    tavelin.setProcessEnvironment(display.environment());
    tavelin.start(TAVELIN_BINARY_DIR "/tavelin", {});
    ASSERT_TRUE(tavelin.waitForStarted(5000));
    const QString settingsTitle = text(S::settingsTitle, Settings::language());
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--name", settingsTitle}).isEmpty(); }, waitLimitMs, pollMs));
    EXPECT_FALSE(visibleWindows({"--name", "^Tavelin$"}).isEmpty()); // the alert
    xdotool({"windowactivate", "--sync", visibleWindows({"--name", settingsTitle}).section('\n', 0, 0)});
    xdotool({"key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(tavelin.waitForFinished(waitLimitMs));
    EXPECT_EQ(tavelin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavelin.exitCode(), 0);
}

}

TEST_F(TrayAppOnABus, LaterStartsHandTheirRequestsToTheRunningProgram)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(laterStart({"--capture-area"}), 0);
    ASSERT_TRUE(runUntil([&] { return captureToolIsShown(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(runUntil([&] { return !captureToolIsShown(); }, waitLimitMs, pollMs));

    // The request goes over before the later start touches any display: one whose display is not
    // there still hands over, where building its application first would fail.
    EXPECT_EQ(laterStart({"--capture-full"}, ":4242"), 0);
    EXPECT_TRUE(runUntil([&] { return editorIsShown(); }, waitLimitMs, pollMs));
    EXPECT_EQ(tavelin.state(), QProcess::Running);
}

// The bound command is the first start: finding no program on the bus, it becomes the program,
// which then takes what later starts hand over.
TEST_F(TrayAppOnABus, BoundCommandWithNoProgramRunningBecomesTheProgram)
{
    ASSERT_TRUE(start({"--capture-area"}));
    ASSERT_TRUE(runUntil([&] { return captureToolIsShown(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(runUntil([&] { return !captureToolIsShown(); }, waitLimitMs, pollMs));

    EXPECT_EQ(laterStart({"--capture-area"}), 0);
    EXPECT_TRUE(runUntil([&] { return captureToolIsShown(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
    EXPECT_EQ(tavelin.state(), QProcess::Running);
}
