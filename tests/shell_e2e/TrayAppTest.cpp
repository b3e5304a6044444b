#include "DesktopApp.h"

#include "support/FailingMount.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <memory>

namespace {

// The program on a plain Xvfb screen.
class TrayApp : public DesktopApp {
protected:
    TrayApp() : DesktopApp(server) {}

    XvfbServer server {1280, 800};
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
// idle program: they live in the reader program, never in the tray's.
TEST_F(TrayApp, IdleProgramHasNotLoadedTheTextReading)
{
    ASSERT_TRUE(start());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(tavelin.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libtesseract", "liblept", "libopencv"})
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
    ASSERT_TRUE(cancelSelection());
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

// A name that is no UTF-8 (written in another encoding) names the file all the same.
TEST_F(TrayApp, OpensAFileWhoseNameIsNoUtf8)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString stem = saveFolder.filePath("shot-");
    const QByteArray name = QFile::encodeName(stem) + "\xff\xfe.png";
    ASSERT_TRUE(image.save(stem + "ascii.png", "PNG"));
    ASSERT_EQ(::rename(QFile::encodeName(stem + "ascii.png").constData(), name.constData()), 0);
    // QProcess takes text arguments only: the shell builds the name's bytes.
    tavelin.setProcessEnvironment(display.environment());
    tavelin.start("/bin/sh", {"-c", "exec \"$0\" --open \"$1$(printf '\\377\\376').png\"", TAVELIN_BINARY_DIR "/tavelin", stem});
    ASSERT_TRUE(tavelin.waitForStarted(5000));
    ASSERT_TRUE(runUntil([&] { return editorIsShown(); }, waitLimitMs, pollMs));
    // The editor, not the alert that also bears the program's name: an editor is never narrower
    // than its toolbar.
    const QString geometry = xdotool({"getwindowgeometry", editorWindows().constFirst()});
    const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
    ASSERT_TRUE(size.hasMatch()) << geometry.toStdString();
    EXPECT_GE(size.captured(1).toInt(), 1000) << geometry.toStdString();
    EXPECT_EQ(::access(name.constData(), F_OK), 0); // opened, not taken away
}

// A file on a share that hangs: its read never returns, and Quit still ends the program (which
// otherwise keeps its bus name, and every later start waits on it).
TEST_F(TrayApp, QuitEndsTheProgramWhileAFileReadHangs)
{
    const FailingMount mount;
    if (!mount.isMounted())
        GTEST_SKIP() << "no FUSE here";
    tray.reset();
    QProcessEnvironment environment = display.environment();
    // The leak checker stops every thread at the end, and cannot stop one that waits in the
    // kernel on the hung share: under the sanitizers the check would hold the end instead.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    tavelin.setProcessEnvironment(environment);
    tavelin.start(TAVELIN_BINARY_DIR "/tavelin", {"--open", mount.hungFile()});
    ASSERT_TRUE(tavelin.waitForStarted(5000));
    const QString settingsTitle = text(S::settingsTitle, Settings::language());
    ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--name", settingsTitle}).isEmpty(); }, waitLimitMs, pollMs));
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
    ASSERT_TRUE(cancelSelection());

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
    ASSERT_TRUE(cancelSelection());

    EXPECT_EQ(laterStart({"--capture-area"}), 0);
    EXPECT_TRUE(runUntil([&] { return captureToolIsShown(); }, waitLimitMs, pollMs));
    xdotool({"key", "Escape"});
    EXPECT_EQ(tavelin.state(), QProcess::Running);
}
