// The area selection's start on a Wayland desktop: "tavelin-capture -i" started in a private
// headless sway session at 1920 × 1080 and at 5120 × 2880, until the compositor maps its
// overlay, with the step the overlay itself takes once the portal's picture has been read.
// Counters (ms after the tool's start, means over the iterations):
//   portal_read    the tool has read the screenshot portal's file and removed it
//   overlay_shown  the compositor maps the overlay: its first frame is drawn
// and tool_rss_MiB, the tool's resident memory with the overlay up. Each build named with
// --build=NAME=DIR runs as copies in the session; bench/compare_overlay.sh runs two builds with
// interleaved repetitions and prints the medians and their ratios.
//
// Figures against 9d99d02, which still mapped Mesa's drivers for the overlay (medians of 5
// interleaved runs, ms; 15 cores shared with other builds, load average 4.4-5.3):
//                                     1080p: base -> new      5K: base -> new
//   tool started -> portal read              67 ->  69           342 -> 335
//   portal read -> overlay shown             58 ->  31 (0.54)    254 -> 201 (0.79)
//   tool started -> overlay shown           124 -> 100 (0.81)    594 -> 537 (0.91)
//   tool's resident memory, MiB             108 ->  45           304 -> 190
#include "common/BuildCopies.h"
#include "common/CompositorEvents.h"
#include "common/FolderWatch.h"
#include "common/ProcessMemory.h"
#include "common/RoadBuilds.h"
#include "common/WaylandBench.h"

#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace WaylandBench;

const QString portalFolder = QStringLiteral("/tmp");
const QByteArray portalFile = "out.png";
const QString overlayAppId = QStringLiteral("tavelin-capture");
constexpr int overlaysPerRun = 5;

BuildCopies* copies = nullptr;

struct OverlayStart {
    double portalRead = -1;
    double overlayShown = -1;
    double residentMiB = 0;
};

// One start of the selection, ended with Escape once its overlay is up.
std::optional<OverlayStart> showOverlay(const RoadBuild& build)
{
    FolderWatch portal(portalFolder);
    CompositorEvents compositor(session().displayEnvironment().value("SWAYSOCK"));
    if (!compositor.isListening())
        return std::nullopt;
    const QString shot = session().home() + QStringLiteral("/overlay.png");
    OverlayStart start;
    QElapsedTimer clock;
    clock.start();
    auto tool = session().start(copies->folderOf(build) + "/tavelin-capture", {"-i", "-x", shot});
    while (start.overlayShown < 0 && clock.elapsed() < waitLimitMs) {
        waitForInput({portal.fd(), compositor.fd()}, 1);
        const double now = clock.nsecsElapsed() / 1e6;
        for (const FolderWatch::Event& event : portal.news())
            if (event.name == portalFile && (event.mask & IN_DELETE) && start.portalRead < 0)
                start.portalRead = now;
        if (compositor.news().mapped.contains(overlayAppId))
            start.overlayShown = now;
    }
    start.residentMiB = residentMiB(tool->processId());
    session().input().key("Escape");
    if (!tool->waitForFinished(waitLimitMs) || start.overlayShown < 0)
        return std::nullopt;
    // The session hides a resting pointer after 200 ms; the next picture is taken without it.
    QThread::msleep(300);
    return start;
}

void overlay(benchmark::State& state, QSize screen, const RoadBuild& build)
{
    if (!resizeOutput(screen)) {
        state.SkipWithError("cannot resize the output");
        return;
    }
    double portalRead = 0;
    double shown = 0;
    double memory = 0;
    for (auto _ : state) {
        const std::optional<OverlayStart> start = showOverlay(build);
        if (!start || start->portalRead < 0) {
            state.SkipWithError("no overlay");
            return;
        }
        state.SetIterationTime(start->overlayShown / 1000);
        portalRead += start->portalRead;
        shown += start->overlayShown;
        memory += start->residentMiB;
    }
    state.counters["portal_read"] = portalRead / double(state.iterations());
    state.counters["overlay_shown"] = shown / double(state.iterations());
    state.counters["tool_rss_MiB"] = memory / double(state.iterations());
}

}

int main(int argc, char** argv)
{
    return runBuildCopiesInSession(argc, argv, [](const QList<RoadBuild>& builds, BuildCopies& buildCopies) {
        copies = &buildCopies;
        registerRoads({QSize(1920, 1080), QSize(5120, 2880)}, builds, overlaysPerRun, {"portal_read", "overlay_shown"},
                      overlay);
    });
}
