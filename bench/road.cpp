// The capture road as a user meets it, cut into its steps: from the full-screen hot key until
// the shot is painted in the editor, on a private Xvfb with a window manager and a tray, at
// 5120 × 2880 and at 1920 × 1080. Every step is seen from outside the programs, so any build
// can be measured the same way:
//   tool started   the capture tool is a child of the program
//   file written   its PNG appears where the program told the tool to write it
//   tool exited    the tool is gone (or a zombie)
//   file decoded   the program removes the file once it has read it
//   editor shown   the editor's window is viewable
//   frame painted  the screen shows the shot inside the editor
// Counters give each mark in milliseconds after the hot key (the first capture after start-up
// apart, as first_*), and the program's resident memory idle and with the editor open.
//
// Each build named with --build=NAME=DIR (DIR holding tavelin and tavelin-capture) gets a
// benchmark per screen size; with --benchmark_repetitions and
// --benchmark_enable_random_interleaving their runs alternate, so a busy machine weighs on every
// build alike. bench/compare_road.sh runs it so and prints the ratios.
//
// Figures against eb27e05 (medians of interleaved runs, later captures, ms; a 2-core machine
// shared with other builds, load average 11-15, so every figure is several times a quiet
// machine's and only the ratios carry over):
//   5K                          run A (load 12-13)          run B (load 12-15)
//   tool started -> written     6086 -> 2230  (0.37)        6414 -> 4227  (0.66)
//   written -> tool exited        40 ->  136                 434 ->  178
//   tool exited -> decoded      1568 ->  239  (0.15)        2073 ->  404  (0.19)
//   decoded -> editor shown     1021 ->   44  (0.04)        1531 ->   47  (0.03)
//   shown -> frame painted      1183 ->  615  (0.52)        1826 ->  816  (0.45)
//   hot key -> frame painted    9913 -> 3265  (0.33)       12281 -> 5682  (0.46)
//   1080p hot key -> painted    1083 ->  853  (0.79)        1512 -> 1621  (1.07): the tool's
//   own start-up (Qt and its xcb plug-in, before any pixel is read) is most of it.
//   Resident memory (A / B): idle 40.8 -> 40.8 MiB; 5K editor 243.4 -> 237.8 / 226.0 MiB;
//   1080p editor 70.3 -> 70.5 / 78.3 MiB. Since then screenshot-sized images take mappings of
//   their own, handed back when freed, against what the allocator kept in B.
// A later run on a quiet machine (load 1.8 falling to 0.9), against the same baseline, after the
// full-screen shot was taken without starting Qt, the fast file's rows and the editor's first
// frame were drawn in bands on both cores, and OpenCV left the idle program:
//   5K later captures: tool started -> written 801 -> 467, written -> exited 29 -> 19,
//   exited -> decoded 350 -> 66, decoded -> shown 227 -> 21, shown -> painted 309 -> 217;
//   hot key -> painted 1716 -> 790 (0.46). 1080p: 296 -> 180 ms (tool 170 -> 103).
//   Resident memory: idle 40.9 -> 41.1 MiB, 5K editor 243.5 -> 244.1, 1080p editor 70.3 -> 70.9.
//   What is left of the tool's time is mostly the X server writing the screen into fresh shared
//   memory, page by page.
// The same comparison on a quiet machine (load 1.5 falling to 1.0) after the screen was read in
// strips through a small shared segment used over and over, the hand-over file was no longer
// flushed to the disk, text reading moved into a module loaded on the first auto-blur, and the
// editor's first frame mapped its window's back buffer in one call:
//   5K later captures: tool started -> written 746 -> 93, written -> exited 29 -> 4,
//   exited -> decoded 325 -> 62, decoded -> shown 194 -> 15, shown -> painted 311 -> 121;
//   hot key -> painted 1607 -> 296 (0.18); first capture 1514 -> 422 (0.28).
//   1080p: 288 -> 113 ms (first capture 308 -> 137).
//   Resident memory: idle 41.0 -> 34.2 MiB, 5K editor 243.6 -> 237.1, 1080p editor 70.4 -> 63.8.
// Levers that lost on the way: libdeflate's level 0 over a separate buffer of rows (no faster
// than level 2, see bench/png_writer.cpp); our reader inflating into a buffer of its own and
// packing from there (488 ms of CPU against Qt's 320 for the 5K file: fresh memory, not
// decoding, is the cost here), before it inflated into the image's own memory in huge pages
// (39 ms against Qt's 330, bench/image_files.cpp). The first full road with those two was
// 1.17 × the baseline at 5K; Qt's back buffer through the X socket instead of shared memory
// (QT_XCB_NO_MITSHM): shown -> painted 230 -> 382 ms at 5K. Keeping an editor window built
// between captures was not tried: decoded -> shown is 15 ms, and a kept window would hold its
// back buffer (45 MB at 5K) in the idle program.
// Huge pages were fast only while the last capture's were still at hand. This machine is a
// virtual one that reports free memory to its host once it has been free for 2 s, and a huge
// page the host has to hand back costs more than the faults it saves: touching 256 MB took 7-12
// ms in huge pages reused at once, 200-500 ms after 3 s idle, 80-95 ms in small pages either way
// (20-40 ms on four threads). With --idle_ms=3000 (compare_road.sh --fresh-pages) every capture
// meets that case. Against 4eb819a, after images, the tool's file and the encoder's buffers were
// mapped in small pages, images and the editor's back buffer mapped ahead on every core (medians
// of 5 interleaved runs, 15 cores shared with other builds, load average 2-9), 5K later captures:
//                                 idle 3 s first: base -> new      right after the last one
//   tool started -> written          126.1 ->  52.0                   43.6 ->  52.3
//   written -> tool exited             2.4 ->  11.7 (unmapping)        2.4 ->  10.5
//   exited -> decoded                 30.5 ->  25.3                   23.8 ->  28.6
//   decoded -> shown                  13.9 ->  13.5                   12.9 ->  12.3
//   shown -> painted                  42.5 ->  20.0                   36.5 ->  19.9
//   hot key -> painted               216.5 -> 123.4 (0.57)           120.2 -> 124.7 (1.04)
//   first capture                    250.0 -> 129.8 (0.52)           255.2 -> 135.8 (0.53)
//   1080p hot key -> painted: 46.3 -> 41.9 and 37.7 -> 39.8 ms. Resident memory 3 s after a 5K
//   capture 37.9 (idle 34.4) on both; after a 5K save, which also copies, 122.9 -> 38.5 MiB
//   (the encoder's buffers no longer kept per thread); at 1080p 49.3 -> 37.7.
// Mapping ahead in huge pages on every core instead: 197 ms idle first, 125 right after.
// The same build against 9d99d02 in the same way: 5K hot key -> painted 227.5 -> 128.6 (0.57)
// idle first, 177.7 -> 139.8 (0.79) right after; first capture 219.8 -> 143.8 and 263.2 -> 145.4;
// 1080p 47.1 -> 41.1 and 47.0 -> 41.4; after a 5K save 122.8 -> 38.5 MiB (idle 34.4).
// With no XDG_RUNTIME_DIR (compare_road.sh --without-runtime-dir) 9d99d02 hands the capture over
// through /tmp, on disk here (ext4), and this build through a private folder in /dev/shm. The
// same build against 9d99d02 so (medians of 7 interleaved runs, 15 cores shared with other
// builds, load average 4.5-7), ms:
//                                 right after the last one       idle 3 s first (--fresh-pages)
//   5K tool started -> written       105.7 ->  51.6                180.2 ->  49.0
//   5K hot key -> painted            165.9 -> 136.0 (0.82)         275.4 -> 140.9 (0.51)
//   5K first capture                 310.8 -> 144.6 (0.47)         287.4 -> 148.7 (0.52)
//   5K runs from fastest to slowest  148-281 -> 129-151            194-332 -> 133-151
//   1080p tool started -> written     82.8 ->  15.9                 86.3 ->  15.9
//   1080p hot key -> painted         108.2 ->  42.7 (0.39)         108.3 ->  42.5 (0.39)
//   1080p first capture              124.6 ->  45.9                106.3 ->  45.1
// The baseline flips with the disk (its tool's write alone takes 90-223 ms at 5K); this build
// does not, and takes what it takes with a runtime folder: in the same hour with one (5 runs,
// load 3-5) 5K 115.8 -> 143.4 right after the last capture (the baseline's huge pages still at
// hand), first capture 249.3 -> 153.2, 1080p 48.1 -> 42.3. Memory as above on both roads
// (after a 5K save 122.7 -> 39.2 MiB, idle 34.3).
#include "common/FolderWatch.h"
#include "common/ProcessTree.h"
#include "common/RoadBuilds.h"
#include "common/RoadMarks.h"
#include "common/RoadRun.h"
#include "support/StopProcess.h"
#include "support/TestHome.h"
#include "support/TrayHost.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <xcb/xcb.h>

namespace {

constexpr int waitLimitMs = 30000;
constexpr QRgb desktopRed = 0xffff0000u;
constexpr QRgb desktopBlue = 0xff0000ffu;

// Blue with a red band down the middle, a twentieth of the width to each side. The probe point
// lies inside the band, close to its edge: red on the desktop, but blue once the editor shows
// the shot, scaled down about the screen's centre, so the band no longer reaches it.
struct DesktopPicture {
    explicit DesktopPicture(QSize size)
        : image(size, QImage::Format_RGB32)
    {
        const int halfBand = size.width() / 20;
        image.fill(desktopBlue);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + size.width() / 2 - halfBand, row + size.width() / 2 + halfBand, desktopRed);
        }
        probe = QPoint(size.width() / 2 + halfBand * 95 / 100, size.height() / 2);
    }
    QImage image;
    QPoint probe;
};

// One private desktop per screen size, kept for the whole run.
struct Desktop {
    explicit Desktop(QSize size)
        : server(size.width(), size.height())
        , picture(size)
    {
        server.startWindowManager();
        tray = std::make_unique<TrayHost>(server);
        client = std::make_unique<X11Client>(server.display());
        client->setRootPicture(picture.image);
        const QByteArray display = server.display().toLocal8Bit();
        connection = xcb_connect(display.constData(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Desktop() { xcb_disconnect(connection); }

    // Whether a viewable window managed on this desktop is titled "Tavelin".
    bool editorIsShown() const
    {
        const QList<xcb_window_t> clients = property<xcb_window_t>(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        for (const xcb_window_t window : clients) {
            const QList<char> name = property<char>(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (QByteArray(name.constData(), name.size()) != "Tavelin")
                continue;
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (viewable)
                return true;
        }
        return false;
    }

    bool framePainted() const { return client->pixel(picture.probe) == desktopBlue; }
    bool desktopShown() const { return client->pixel(picture.probe) == desktopRed; }

    XvfbServer server;
    DesktopPicture picture;
    std::unique_ptr<TrayHost> tray;
    std::unique_ptr<X11Client> client;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

private:
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }

    template<typename Item>
    QList<Item> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, false, window, name, type, 0, 4096), nullptr);
        QList<Item> items;
        if (reply) {
            const auto* data = static_cast<const Item*>(xcb_get_property_value(reply));
            items = QList<Item>(data, data + xcb_get_property_value_length(reply) / int(sizeof(Item)));
        }
        free(reply);
        return items;
    }
};

std::map<std::pair<int, int>, std::unique_ptr<Desktop>> desktops;

Desktop& desktopOf(QSize size)
{
    auto& desktop = desktops[{size.width(), size.height()}];
    if (!desktop)
        desktop = std::make_unique<Desktop>(size);
    return *desktop;
}

const QList<QByteArray> roadSteps = {"tool_started", "file_written", "tool_exited",
                                     "file_decoded", "editor_shown", "frame_painted"};

class RunningTavelin {
public:
    RunningTavelin(Desktop& desktop, const QString& directory)
        : m_desktop(desktop)
    {
        m_process.setProcessEnvironment(desktop.server.environment());
        m_process.start(directory + "/tavelin", {});
        m_process.waitForStarted();
    }
    ~RunningTavelin()
    {
        stopProcess(m_process);
        waitFor([this] { return !m_desktop.tray->holdsIconOf("tavelin"); });
    }
    bool waitForTrayIcon() { return waitFor([this] { return m_desktop.tray->holdsIconOf("tavelin"); }); }
    qint64 pid() const { return m_process.processId(); }

    // One full-screen capture, from the hot key to the painted frame.
    std::optional<Marks> capture()
    {
        // Builds put the hand-over file in different folders (the runtime folder, shared memory,
        // the temporary folder): the tool's last argument names it, and its folder is watched
        // from then on, well before the tool has read the screen.
        FolderWatch folder;
        QByteArray handOverName;
        Marks marks(roadSteps);
        qint64 tool = 0;
        QElapsedTimer clock;
        m_desktop.server.run("xdotool", {"key", "--delay", "0", "ctrl+shift+1"});
        clock.start(); // the key is with the X server once xdotool is done
        while (!marks.seen("frame_painted") && clock.elapsed() < waitLimitMs) {
            waitForInput({folder.fd()}, 1);
            const double now = clock.nsecsElapsed() / 1e6;
            if (!tool) {
                if ((tool = captureToolOf(pid()))) {
                    marks.see("tool_started", now);
                    const QFileInfo handOver(lastArgumentOf(tool));
                    handOverName = QFile::encodeName(handOver.fileName());
                    folder.add(handOver.path());
                    if (handOver.exists())
                        marks.see("file_written", now);
                }
            } else if (isGoneOrZombie(tool)) {
                marks.see("tool_exited", now);
            }
            if (tool)
                noteHandOverFile(folder.news(), now, marks, handOverName);
            if (!marks.seen("editor_shown") && m_desktop.editorIsShown())
                marks.see("editor_shown", now);
            if (marks.seen("editor_shown") && m_desktop.framePainted())
                marks.see("frame_painted", now);
        }
        if (!marks.seen("frame_painted"))
            return std::nullopt;
        return marks;
    }

    void closeEditor()
    {
        m_desktop.server.run("xdotool", {"key", "alt+F4"});
        waitFor([this] { return !m_desktop.editorIsShown() && m_desktop.desktopShown(); });
        QThread::msleep(300);
    }

    // Saves the open editor's shot, which also copies it, and so closes the editor.
    void saveEditor()
    {
        // xdotool matches names without regard to case, and the tray icon's window is "tavelin".
        const QString found = m_desktop.server.run("xdotool", {"search", "--onlyvisible", "--name", "^Tavelin$"});
        for (const QString& window : found.split('\n', Qt::SkipEmptyParts))
            if (m_desktop.server.run("xdotool", {"getwindowname", window}).trimmed() == "Tavelin")
                m_desktop.server.run("xdotool", {"windowactivate", "--sync", window});
        m_desktop.server.run("xdotool", {"key", "--clearmodifiers", "ctrl+s"});
        waitFor([this] { return !m_desktop.editorIsShown() && m_desktop.desktopShown(); });
    }

private:
    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < waitLimitMs)
            QThread::msleep(5);
        return done();
    }

    Desktop& m_desktop;
    QProcess m_process;
};

// What the idle program still holds a few seconds after a capture, and after a save (which also
// copies the shot), against its idle memory before any.
void recordMemoryAfterUse(benchmark::State& state, RunningTavelin& tavelin)
{
    constexpr unsigned long settleMs = 3000;
    QThread::msleep(settleMs);
    state.counters["rss_after_capture_MiB"] = residentMiB(tavelin.pid());
    if (!tavelin.capture())
        return;
    tavelin.saveEditor();
    QThread::msleep(settleMs);
    state.counters["rss_after_save_MiB"] = residentMiB(tavelin.pid());
}

void road(benchmark::State& state, QSize screen, const RoadBuild& build)
{
    RunningTavelin tavelin(desktopOf(screen), build.directory);
    measureRoad(state, tavelin);
    if (!state.error_occurred())
        recordMemoryAfterUse(state, tavelin);
}

}

int main(int argc, char** argv)
{
    // The programs under measure get their own settings and folders, never the user's.
    TestHome::install();
    // A desktop session's runtime folder, through which the capture travels, is a tmpfs; with
    // --without-runtime-dir there is none, as under a bare X session or su, and each build picks
    // a folder of its own.
    const bool withoutRuntimeDir = std::find(argv + 1, argv + argc, std::string_view("--without-runtime-dir")) != argv + argc;
    std::optional<QTemporaryDir> runtime;
    if (withoutRuntimeDir)
        qunsetenv("XDG_RUNTIME_DIR");
    else
        runtime.emplace(QStringLiteral("/dev/shm/tavelin-road-XXXXXX"));
    if (runtime && runtime->isValid()) {
        QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    idleBeforeCaptureMs(argc, argv);
    registerRoads({QSize(5120, 2880), QSize(1920, 1080)}, roadBuilds(argc, argv), 2, roadSteps, road);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    desktops.clear();
    return 0;
}
