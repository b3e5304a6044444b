// The program as a user of a Wayland desktop meets it, in a private headless sway session at
// 5K with a tray host and the screenshot portal: start-up until the tray icon is registered,
// and a bound command (the compositor's key binding of "tavelin --capture-full", handed to the
// running program over the session bus) until the editor is on the screen. bench/shell.cpp
// measures the same on X11.
#include "common/WaylandBench.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>


namespace {

using namespace WaylandBench;

void WaylandStartToTrayIcon(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        RunningTavelin tavelin(session().binDir() + "/tavelin");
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
    RunningTavelin tavelin(session().binDir() + "/tavelin");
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
        session().run("swaymsg", {"[app_id=org.tavelin.Tavelin title=^Tavelin$] kill"});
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
    return runInSession(QStringLiteral("@BIN@"));
}
