#pragma once

#include "support/RunUntil.h"
#include "support/StopProcess.h"
#include "support/WaylandSession.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

// What the Wayland benchmarks share: the one session a benchmark program runs in (set by its
// main()), and the program running in it.
namespace WaylandBench {

constexpr int waitLimitMs = 60000;
constexpr int pollMs = 5;

inline WaylandSession* shared = nullptr;

inline WaylandSession& session()
{
    return *shared;
}

// A window maps on Wayland only once it has its first frame.
inline bool editorIsShown()
{
    return session().window("org.tavelin.Tavelin", "Tavelin").has_value();
}

// The program started from `path` inside the session, ended when this goes, its tray icon gone.
class RunningTavelin {
public:
    explicit RunningTavelin(const QString& path) : m_process(session().start(path, {})) {}
    ~RunningTavelin()
    {
        stopProcess(*m_process);
        runUntil([] { return !session().trayHoldsAnIcon(); }, waitLimitMs, pollMs);
    }
    bool waitForTrayIcon() { return runUntil([] { return session().trayHoldsAnIcon(); }, waitLimitMs, pollMs); }
    // Every step of the session's start runs in place of the one before, so the process
    // started is the program.
    qint64 pid() const { return m_process->processId(); }

private:
    std::unique_ptr<QProcess> m_process;
};

// Sets the session's one output to `size`; false when the compositor did not take it.
inline bool resizeOutput(QSize size)
{
    const QString mode = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (session().run("swaymsg", {"output", "HEADLESS-1", "resolution", mode}).exitCode != 0)
        return false;
    const QByteArray outputs = session().run("swaymsg", {"-r", "-t", "get_outputs"}).output;
    return outputs.contains(QStringLiteral("\"width\": %1,").arg(size.width()).toUtf8())
        && outputs.contains(QStringLiteral("\"height\": %1,").arg(size.height()).toUtf8());
}

// Runs the registered benchmarks in a 5K session whose Ctrl+Shift+1 runs "tavelin --capture-full"
// from `programFolder` ("@BIN@" for the session's own copies); main()'s exit status.
inline int runInSession(const QString& programFolder)
{
    qputenv("SESSION_SIZE", "5120x2880");
    {
        WaylandSession desktop(QStringLiteral("bindsym Ctrl+Shift+1 exec %1/tavelin --capture-full\n").arg(programFolder));
        if (!desktop.isRunning()) {
            std::fprintf(stderr, "no Wayland session: %s\n", qPrintable(desktop.failure()));
            return 1;
        }
        shared = &desktop;
        benchmark::RunSpecifiedBenchmarks();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

}
