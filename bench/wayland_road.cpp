// The capture road on a Wayland desktop, cut into its steps: from the full-screen hot key until
// the editor is on the screen, in a private headless sway session with a tray host and the
// screenshot portal, at 5120 × 2880 and at 1920 × 1080. bench/road.cpp measures the same on X11.
// Every step is seen from outside the programs, so any build can be measured the same way:
//   binding run      the compositor has the key and runs its binding (what comes before is
//                    mostly the key's way through the VNC server, which a user's keyboard skips)
//   command started  the compositor's binding has started "tavelin --capture-full", which hands
//                    the request to the running program over the session bus (a process that
//                    short-lived may end unseen between two looks)
//   tool started     the capture tool is a child of the program
//   grim started     the wlr portal has started grim, which writes its screenshot to
//                    /tmp/out.png (seen by its environment: other sessions may run grim too)
//   portal written   the portal's own screenshot file is written
//   portal read      the tool has read that file and removed it
//   file written     the tool's PNG appears in the session's runtime folder
//   tool exited      the tool is gone (or a zombie)
//   file decoded     the program removes the file once it has read it
//   editor shown     the compositor maps the editor's window
// A Wayland window is mapped only once it has committed its first buffer, which holds the
// painted editor, so "editor shown" is the first frame; the compositor tells it as an event, so
// no picture of a 5K screen (hundreds of milliseconds with grim) is needed to see it. Counters
// give each mark in milliseconds after the hot key (the first capture after start-up apart, as
// first_*), and the program's resident memory idle and with the editor open.
//
// Each build named with --build=NAME=DIR runs as copies in the session, its own binding's
// command among them. bench/compare_road.sh --wayland runs it with interleaved repetitions.
// One session serves both screen sizes, the output resized between runs: two sessions at once
// would take each other's portal shots, written to the same file.
//
// Figures against 8b67858 (medians of 5 interleaved runs, later captures, ms; a 2-core machine
// shared with other builds, run A at load average 2.4, run B at 4.0; the session's
// desktop is a solid colour, which flatters grim's and our PNG work alike):
//   5K                               A: base -> new      B: base -> new
//   hot key -> binding run                21 ->   15          19 ->   17
//   binding -> command started             8 ->    9          16 ->   16
//   command -> tool started              109 ->   70         171 ->  114   the bound command's
//                                                            process no longer maps the text
//                                                            reading's libraries
//   tool started -> grim started          89 ->   82         135 ->  124   the tool's Qt start-up
//                                                            and the portal's request
//   grim started -> portal written       892 ->  848        1340 -> 1393   grim's PNG of the whole
//                                                            output at zlib's default effort:
//                                                            two thirds of the road
//   portal written -> file written        31 ->   28          46 ->   28   the tool reads it,
//                                                            states the scale, writes it on
//   file written -> tool exited           15 ->   17          20 ->   38
//   tool exited -> file decoded           23 ->   27          87 ->   86
//   decoded -> editor shown              214 ->  226         385 ->  395   the editor's first 5K
//                                                            frame, in a new window, so new
//                                                            buffers, every capture
//   hot key -> editor shown             1401 -> 1320 (0.94) 2220 -> 2211 (1.00)
//   1080p hot key -> editor shown        412 ->  427 (1.04)  659 ->  624 (0.95)
//   Resident memory: idle 39.9 -> 32.8 MiB; 5K editor 371 -> 364 (339 -> 329), the window's
//   buffers on top of what the X11 editor holds; 1080p editor 138 -> 131.
// Of the X11 levers since the baseline only the hand-over file's skipped flush reaches this road
// (portal written -> file written): the portal hands over a PNG of its own, which the tool
// passes on with only its scale stated.
// Against 4eb819a, after the later start asked the running program before building its
// application, and images were mapped in small pages on every core at once (medians of 3
// interleaved runs, each capture after 3 s idle: --idle_ms=3000; load average 2.5-4):
//   5K: command started -> tool started 14.0 -> 11.3, exited -> decoded 63.8 -> 16.3 (first
//   capture 125.8 -> 23.7), hot key -> editor shown 475.4 -> 429.1 ms (grim's 307 ms unchanged);
//   1080p: command started -> tool started 13.1 -> 10.8, hot key -> shown 113.5 -> 97.9 ms.
//   Right after the last capture (pages still warm), 5K: decoded 13.6 -> 17.5, hot key -> shown
//   417.7 -> 441.4 ms (3 runs; grim's own 300 ms are most of the road).
#include "common/BuildCopies.h"
#include "common/CompositorEvents.h"
#include "common/FolderWatch.h"
#include "common/ProcessTree.h"
#include "common/RoadBuilds.h"
#include "common/RoadMarks.h"
#include "common/RoadRun.h"
#include "common/WaylandBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

const QString portalFolder = QStringLiteral("/tmp");
const QByteArray portalFile = "out.png";
const QString hotKey = QStringLiteral("ctrl+shift+exclam");

const QList<QByteArray> roadSteps = {"binding_run", "command_started", "tool_started", "grim_started",
                                     "portal_written", "portal_read", "file_written", "tool_exited",
                                     "file_decoded", "editor_shown"};

using namespace WaylandBench;

BuildCopies* copies = nullptr;

class RoadTavelin : public RunningTavelin {
public:
    explicit RoadTavelin(const RoadBuild& build) : RunningTavelin(copies->folderOf(build) + "/tavelin") {}

    // One full-screen capture, from the hot key to the editor on the screen.
    std::optional<Marks> capture()
    {
        FolderWatch runtime(session().runtimeDir());
        FolderWatch portal(portalFolder);
        CompositorEvents compositor(session().displayEnvironment().value("SWAYSOCK"));
        if (!compositor.isListening())
            return std::nullopt;
        Marks marks(roadSteps);
        const qint64 program = pid();
        const qint64 before = lastProcessId();
        const QByteArray command = QFile::encodeName(copies->current() + "/tavelin");
        const QByteArray ofThisSession = "XDG_RUNTIME_DIR=" + QFile::encodeName(session().runtimeDir());
        QElapsedTimer clock;
        // The steps are watched on a thread of their own while the keys are let go, which
        // takes the VNC input's pauses between events.
        const auto watch = [&] {
            qint64 tool = 0;
            while (!marks.seen("editor_shown") && clock.elapsed() < waitLimitMs) {
                waitForInput({runtime.fd(), portal.fd(), compositor.fd()}, 1);
                const double now = clock.nsecsElapsed() / 1e6;
                noteHandOverFile(runtime.news(), now, marks);
                for (const FolderWatch::Event& event : portal.news()) {
                    if (event.name == portalFile && (event.mask & IN_CLOSE_WRITE))
                        marks.see("portal_written", now);
                    if (event.name == portalFile && (event.mask & IN_DELETE))
                        marks.see("portal_read", now);
                }
                if (!tool) {
                    if (!marks.seen("command_started") && newProcessRunning(command, before))
                        marks.see("command_started", now);
                    if ((tool = captureToolOf(program)))
                        marks.see("tool_started", now);
                } else if (isGoneOrZombie(tool)) {
                    marks.see("tool_exited", now);
                }
                if (tool && !marks.seen("grim_started") && !marks.seen("portal_written")
                    && newProcessRunning("grim", before, ofThisSession))
                    marks.see("grim_started", now);
                const CompositorEvents::News news = compositor.news();
                if (news.bindingRun)
                    marks.see("binding_run", now);
                if (news.mapped.contains("org.tavelin.Tavelin"))
                    marks.see("editor_shown", now);
            }
        };
        session().input().press(hotKey);
        clock.start(); // the binding fires on the last key's press
        std::thread watcher(watch);
        session().input().release(hotKey);
        watcher.join();
        if (!marks.seen("editor_shown"))
            return std::nullopt;
        return marks;
    }

    void closeEditor()
    {
        session().run("swaymsg", {"[app_id=org.tavelin.Tavelin title=^Tavelin$] kill"});
        runUntil([] { return !editorIsShown(); }, waitLimitMs, pollMs);
        QThread::msleep(300);
    }
};

void road(benchmark::State& state, QSize screen, const RoadBuild& build)
{
    if (!resizeOutput(screen)) {
        state.SkipWithError("cannot resize the output");
        return;
    }
    copies->makeCurrent(build);
    RoadTavelin tavelin(build);
    measureRoad(state, tavelin);
}

}

int main(int argc, char** argv)
{
    idleBeforeCaptureMs(argc, argv);
    return runBuildCopiesInSession(argc, argv, [](const QList<RoadBuild>& builds, BuildCopies& buildCopies) {
        copies = &buildCopies;
        registerRoads({QSize(5120, 2880), QSize(1920, 1080)}, builds, 2, roadSteps, road);
    });
}
