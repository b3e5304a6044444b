// The hand-over of a bound command: "tavelin --capture-area" started beside the running program
// (what a desktop's key binding runs), on a private 1920 × 1080 Xvfb with a window manager, a
// tray and a session bus of its own, until the area selection is on the screen. Counters give
// each mark in milliseconds after the later start (means over the hand-overs of a run):
//   later_exited    the later start has handed the request over and ended
//   tool_started    the capture tool is a child of the running program
//   overlay_shown   the screen shows the selection's veil over the desktop
// Each build named with --build=NAME=DIR gets a benchmark; bench/compare_hand_over.sh runs two
// with interleaved repetitions and prints the medians and their ratios.
//
// Figures against 9d99d02, whose later start built its whole application on the display before
// it asked over the bus (medians of 7 interleaved runs of 5 hand-overs each, ms after the later
// start; 15 cores shared with other builds, load average 5-8), after the later start asked
// first and built nothing when the running program took the request:
//   later start exited      27.6 -> 15.1 (0.55)
//   capture tool started    22.2 -> 13.2 (0.59)
//   selection shown         54.3 -> 51.9 (0.96): the tool's own start, unchanged, is most of it
#include "common/ProcessTree.h"
#include "common/RoadBuilds.h"
#include "common/RoadMarks.h"
#include "support/PrivateBus.h"
#include "support/StopProcess.h"
#include "support/TestHome.h"
#include "support/TrayHost.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int waitLimitMs = 30000;
constexpr int handOversPerRun = 5;
constexpr QRgb desktopColour = 0xff3070c0u;
const QPoint probe(960, 540);
const QList<QByteArray> steps = {"later_exited", "tool_started", "overlay_shown"};

// One desktop and bus for the whole run.
struct Desktop {
    Desktop()
    {
        server.startWindowManager();
        tray = std::make_unique<TrayHost>(server);
        client = std::make_unique<X11Client>(server.display());
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(desktopColour);
        client->setRootPicture(picture);
        environment = server.environment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    }
    bool desktopShown() const { return client->pixel(probe) == desktopColour; }

    XvfbServer server {1920, 1080};
    PrivateBus bus;
    std::unique_ptr<TrayHost> tray;
    std::unique_ptr<X11Client> client;
    QProcessEnvironment environment;
};

Desktop* desktop = nullptr;

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < waitLimitMs)
        QThread::msleep(2);
    return done();
}

class RunningTavelin {
public:
    explicit RunningTavelin(const RoadBuild& build)
        : m_program(build.directory + "/tavelin")
    {
        m_process.setProcessEnvironment(desktop->environment);
        m_process.start(m_program, {});
        m_process.waitForStarted();
    }
    ~RunningTavelin()
    {
        stopProcess(m_process);
        waitFor([] { return !desktop->tray->holdsIconOf("tavelin"); });
    }
    bool waitForTrayIcon() { return waitFor([] { return desktop->tray->holdsIconOf("tavelin"); }); }

    // One later start with the bound command, until the selection is shown; then Escape.
    std::optional<Marks> handOver()
    {
        Marks marks(steps);
        QProcess later;
        later.setProcessEnvironment(desktop->environment);
        QElapsedTimer clock;
        clock.start();
        later.start(m_program, {"--capture-area"});
        qint64 tool = 0;
        while (!marks.seen("overlay_shown") && clock.elapsed() < waitLimitMs) {
            const double now = clock.nsecsElapsed() / 1e6;
            if (!marks.seen("later_exited") && later.state() == QProcess::NotRunning)
                marks.see("later_exited", now);
            if (!tool && (tool = captureToolOf(m_process.processId())))
                marks.see("tool_started", now);
            if (tool && !desktop->desktopShown())
                marks.see("overlay_shown", now);
            later.waitForFinished(1);
        }
        later.waitForFinished(waitLimitMs);
        if (!marks.seen("later_exited"))
            marks.see("later_exited", clock.nsecsElapsed() / 1e6);
        desktop->server.run("xdotool", {"key", "Escape"});
        waitFor([&] { return isGoneOrZombie(tool) && desktop->desktopShown(); });
        QThread::msleep(300);
        if (!marks.seen("overlay_shown") || later.exitCode() != 0)
            return std::nullopt;
        return marks;
    }

private:
    QString m_program;
    QProcess m_process;
};

void handOver(benchmark::State& state, QSize, const RoadBuild& build)
{
    RunningTavelin tavelin(build);
    if (!tavelin.waitForTrayIcon()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(500);
    QList<Marks> handOvers;
    for (auto _ : state) {
        const std::optional<Marks> marks = tavelin.handOver();
        if (!marks) {
            state.SkipWithError("no selection shown");
            return;
        }
        state.SetIterationTime(marks->at("overlay_shown") / 1e3);
        handOvers.append(*marks);
    }
    recordMarks(state, handOvers, "");
}

}

int main(int argc, char** argv)
{
    // The programs under measure get their own settings and folders, never the user's.
    TestHome::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Desktop session;
        desktop = &session;
        registerRoads({QSize(1920, 1080)}, roadBuilds(argc, argv), handOversPerRun, steps, handOver);
        benchmark::RunSpecifiedBenchmarks();
        desktop = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
