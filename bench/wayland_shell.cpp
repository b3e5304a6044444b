// The program as a user of a Wayland desktop meets it, in a private headless sway session at
// 5K with a tray host and the screenshot portal: start-up until the tray icon is registered,
// and a bound command (the compositor's key binding of "tavelin --capture-full", handed to the
// running program over the session bus) until the editor is on the screen. bench/shell.cpp
// measures the same on X11.
#include "support/RunUntil.h"
#include "support/StopProcess.h"
#include "support/TestHome.h"
#include "support/WaylandSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int waitLimitMs = 60000;
constexpr int pollMs = 5;

WaylandSession* shared = nullptr;

WaylandSession& session()
{
    return *shared;
}

bool editorIsShown()
{
    return session().window("tavelin", "Tavelin").has_value();
}

class RunningTavelin {
public:
    RunningTavelin() : m_process(session().start(session().binDir() + "/tavelin", {})) {}
    ~RunningTavelin()
    {
        stopProcess(*m_process);
        runUntil([] { return !session().trayHoldsAnIcon(); }, waitLimitMs, pollMs);
    }
    bool waitForTrayIcon() { return runUntil([] { return session().trayHoldsAnIcon(); }, waitLimitMs, pollMs); }

private:
    std::unique_ptr<QProcess> m_process;
};

void WaylandStartToTrayIcon(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        RunningTavelin tavelin;
        if (!tavelin.waitForTrayIcon()) {
            state.SkipWithError("no tray icon");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(WaylandStartToTrayIcon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void WaylandBoundCommandToEditor(benchmark::State& state)
{
    RunningTavelin tavelin;
    if (!tavelin.waitForTrayIcon()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(1000);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        session().input().key("ctrl+shift+exclam");
        if (!runUntil(editorIsShown, waitLimitMs, pollMs)) {
            state.SkipWithError("no editor");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QThread::msleep(500);
        session().run("swaymsg", {"[app_id=tavelin title=^Tavelin$] kill"});
        runUntil([] { return !editorIsShown(); }, waitLimitMs, pollMs);
    }
}
BENCHMARK(WaylandBoundCommandToEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    TestHome::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qputenv("SESSION_SIZE", "5120x2880");
    {
        WaylandSession desktop(QStringLiteral("bindsym Ctrl+Shift+1 exec @BIN@/tavelin --capture-full\n"));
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
