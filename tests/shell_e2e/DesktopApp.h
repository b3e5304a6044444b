#pragma once

#include "support/RunUntil.h"
#include "support/StopProcess.h"
#include "support/TrayHost.h"
#include "support/X11Server.h"

#include "settings/Settings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The conditions ask xdotool, a process each time.
constexpr int waitLimitMs = 15000;
constexpr int pollMs = 25;

// The real program in a desktop of its own: an X server, a window manager and a tray. The
// server is the test's: Xvfb, or real monitors.
class DesktopApp : public ::testing::Test {
protected:
    // `display` is only kept here: it may be a member of the test, not made yet.
    explicit DesktopApp(X11Server& display) : display(display) {}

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
    // Ends the open selection with Escape. Its overlay may be mapped a moment before it holds
    // the keyboard, so Escape goes again until the overlay is gone.
    bool cancelSelection() const
    {
        return runUntil(
            [&] {
                xdotool({"key", "Escape"});
                return runUntil([&] { return !captureToolIsShown(); }, 1000, pollMs);
            },
            waitLimitMs, pollMs);
    }

    X11Server& display;
    std::unique_ptr<TrayHost> tray;
    QTemporaryDir saveFolder;
    // The programs' environment: the display's, and a session bus where the test has one.
    QProcessEnvironment environment;
    QProcess tavelin;
};
