// The program as a user meets it, on a private 5K X server with a window manager and a tray:
// start-up until the tray icon is shown, hot key until the editor is visible (with the capture
// tool's own time measured alone), and the resident memory idle and with a 5K editor open.
#include "common/ProcessMemory.h"
#include "support/RunUntil.h"
#include "support/StopProcess.h"
#include "support/TestHome.h"
#include "support/TrayHost.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int waitLimitMs = 30000;

constexpr int screenWidth = 5120;
constexpr int screenHeight = 2880;

struct Desktop {
    Desktop()
    {
        server.startWindowManager();
        tray = std::make_unique<TrayHost>(server);
    }
    XvfbServer server {screenWidth, screenHeight};
    std::unique_ptr<TrayHost> tray;
};

Desktop* shared = nullptr;

Desktop& desktop()
{
    return *shared;
}

class RunningTavelin {
public:
    RunningTavelin()
    {
        m_process.setProcessEnvironment(desktop().server.environment());
        m_process.start(TAVELIN_BINARY_DIR "/tavelin", {});
        m_process.waitForStarted();
    }
    ~RunningTavelin()
    {
        stopProcess(m_process);
        // The tray forgets the icon once its window is gone.
        runUntil([] { return !desktop().tray->holdsIconOf("tavelin"); });
    }
    bool waitForTrayIcon() { return runUntil([] { return desktop().tray->holdsIconOf("tavelin"); }, waitLimitMs); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

bool editorIsShown()
{
    return !desktop().server.run("xdotool", {"search", "--onlyvisible", "--name", "^Tavelin$"}).trimmed().isEmpty();
}

void StartToTrayIcon(benchmark::State& state)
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
BENCHMARK(StartToTrayIcon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void FullScreenHotKeyToEditor(benchmark::State& state)
{
    RunningTavelin tavelin;
    if (!tavelin.waitForTrayIcon()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(1000);
    state.counters["rss_idle_MiB"] = residentMiB(tavelin.pid());
    double withEditor = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        desktop().server.run("xdotool", {"key", "ctrl+shift+1"});
        if (!runUntil(editorIsShown, waitLimitMs)) {
            state.SkipWithError("no editor");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QThread::msleep(500);
        withEditor = std::max(withEditor, residentMiB(tavelin.pid()));
        desktop().server.run("xdotool", {"key", "alt+F4"});
        runUntil([] { return !editorIsShown(); }, waitLimitMs);
    }
    state.counters["rss_5k_editor_MiB"] = withEditor;
}
BENCHMARK(FullScreenHotKeyToEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The capture tool alone, as the full-screen hot key runs it.
void CaptureToolFullScreen(benchmark::State& state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        const QString path = folder.filePath("shot.png");
        QFile::remove(path);
        QProcess tool;
        tool.setProcessEnvironment(desktop().server.environment());
        QElapsedTimer clock;
        clock.start();
        tool.start(TAVELIN_BINARY_DIR "/tavelin-capture", {"-x", "-m", path});
        tool.waitForFinished(30000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!QFile::exists(path)) {
            state.SkipWithError("no capture written");
            break;
        }
    }
}
BENCHMARK(CaptureToolFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    // The program under measure gets its own settings and folders, never the user's.
    TestHome::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Desktop session;
        shared = &session;
        benchmark::RunSpecifiedBenchmarks();
        shared = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
