// A bound command on a stock GNOME 43 desktop at 1920 x 1080 (headless gnome-shell, its own
// screenshot portal, the permission granted): "tavelin --capture-full" started beside the running
// program until the editor window is mapped, against the portal call alone, made by the smallest
// client (this program, run inside the session: one non-interactive Screenshot request, until its
// Response). Benchmarks:
//   portal/1920x1080         the portal call alone, ms from the call to its Response
//   road/1920x1080/NAME      the bound command of the build named with --build=NAME=DIR, with
//                            each mark in ms after the later start (means over a run's hand-overs):
//     later_exited           the later start has handed the request over and ended
//     tool_started           the capture tool is running
//     tool_ended             the capture tool has handed the picture back and ended
//     editor_shown           the editor window is mapped (the shell lists a new one)
// bench/compare_gnome_full_shot.sh runs the portal and two builds with interleaved repetitions
// and prints the medians with the ratio of each build's editor_shown to the portal's time.
// Runs the GNOME session of the tests: under `flock /tmp/tavelin-wayland.lock`.
//
// Figures (medians of interleaved runs of 5 hand-overs each, ms after the later start; 15 cores
// shared with other builds). Against 9d99d02, two runs of 7:
//   later start exited    52.8 -> 14.0     50.3 -> 12.4
//   capture tool started  48.0 -> 12.7     46.3 -> 11.1
//   capture tool ended   174.2 -> 97.3    166.0 -> 88.9
//   editor shown         229.3 -> 141.3   224.8 -> 131.7
//   x the portal alone    3.32 -> 2.05     3.48 -> 2.04   (portal alone 69.0, 64.5)
// Against 61d155f, 5 runs: tool ended 129.7 -> 88.8, editor shown 189.1 -> 137.8, 2.65x -> 1.93x
// (portal alone 71.4). The target, the program's own share no longer than the portal's call,
// sits at the edge: 1.93x to 2.06x from run to run (a last 5 runs against 9d99d02 after the
// selection's decoding went back as it was: 224.3 -> 132.7, portal alone 64.5, 3.48x -> 2.06x).
// Step by step, each against the build before it (3 to 5 runs, portal alone 65 to 74):
//   the tool starts without the desktop's platform theme (GTK on GNOME: a display connection,
//   settings and cursor theme of its own) and names PNG when it asks Qt for the picture's size:
//   tool ended 132.0 -> 105.2,
//   editor shown 193.0 -> 157.3
//   the tool drops the shot's text, time and significant-bits chunks, so that the editor's own
//   reader takes it instead of Qt's: tool end to editor shown 54.5 -> 40.6, editor 155.4 -> 146.7
//   the tool reads the PNG's size from its header (Qt's reader loaded every image plugin to find
//   the PNG one), measured with an early exit once the file was written:
//   tool ended 100.1 -> 92.7, editor shown 139.5 -> 131.9; the early exit was taken back (it
//   skipped the sanitizers' leak check at the tool's end), and without it, 3 runs against
//   9d99d02: editor shown 225.1 -> 132.2, portal alone 65.0, 3.46x -> 2.03x
//   asking the compositor for its outputs while the portal works: 136.6 -> 136.2, not kept.
//   a one-output desktop's full shot without Qt's GUI (a core application, the output from the
//   compositor), 9 runs against the build before it on a quiet machine: tool ended
//   100.6 -> 96.3, editor shown 142.2 -> 132.8, portal alone 67.6, 2.10x -> 1.96x; 9 runs
//   against 9d99d02 right after: 233.2 -> 132.8, portal alone 65.3, 3.57x -> 2.03x.
// What remains of the program's own share (some 65 ms, as long as the portal again): the later
// start's hand-over and the tool's start, 12 ms; the tool's own core and bus start around the
// portal, some 10 ms; from the tool's end to the editor's first frame, some 22 ms (reading the
// file on a worker 6 to 9, building the editor 2 to 4, the compositor's configure 5, painting 3);
// and some 20 ms from that frame to the shell listing the window, the compositor's own.
#include "common/BuildCopies.h"
#include "common/ProcessTree.h"
#include "common/RoadBuilds.h"
#include "common/RoadMarks.h"
#include "support/GnomeSession.h"
#include "support/RunUntil.h"
#include "support/StopProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>

namespace {

constexpr int waitLimitMs = 30000;
constexpr int handOversPerRun = 5;
constexpr int portalCallsPerRun = 5;
// The program's windows say its desktop file's name; 9d99d02's said "tavelin".
const QStringList appIds = {QStringLiteral("org.tavelin.Tavelin"), QStringLiteral("tavelin")};
const QString editorTitle = QStringLiteral("Tavelin");
const QList<QByteArray> steps = {"later_exited", "tool_started", "tool_ended", "editor_shown"};

// --- Inside the session, as its user -------------------------------------------------------------

// The answer to one portal request: its code and the picture's file.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    std::optional<uint> code;
    QString file;

public slots:
    void take(uint response, const QVariantMap& results)
    {
        code = response;
        file = QUrl(results.value("uri").toString()).toLocalFile();
        emit taken();
    }

signals:
    void taken();
};

// One non-interactive Screenshot request; prints "portal MS" once its Response came with a
// picture (whose file is removed again).
int portalCall()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("bench%1").arg(QCoreApplication::applicationPid());
    const QString path = "/org/freedesktop/portal/desktop/request/" + bus.baseService().mid(1).replace('.', '_') + "/" + token;
    PortalAnswer answer;
    QEventLoop loop;
    bus.connect("org.freedesktop.portal.Desktop", path, "org.freedesktop.portal.Request", "Response", &answer,
                SLOT(take(uint, QVariantMap)));
    QObject::connect(&answer, &PortalAnswer::taken, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitLimitMs, &loop, &QEventLoop::quit);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Screenshot", "Screenshot");
    call << QString() << QVariantMap {{"handle_token", token}, {"interactive", false}};
    QElapsedTimer clock;
    clock.start();
    bus.asyncCall(call);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (answer.code != 0u || !QFile::exists(answer.file)) {
        std::fprintf(stderr, "no picture: answer %d, file %s\n", answer.code ? int(*answer.code) : -1, qPrintable(answer.file));
        return 1;
    }
    QFile::remove(answer.file);
    std::printf("portal %.2f\n", ms);
    return 0;
}

// The windows of the program with the editor's title that the shell has mapped.
int editorWindows(QDBusInterface& probe)
{
    const QDBusReply<QString> reply = probe.call("Windows");
    int count = 0;
    for (const QJsonValue value : QJsonDocument::fromJson(reply.value().toUtf8()).array()) {
        const QJsonObject window = value.toObject();
        count += appIds.contains(window.value("app_id").toString()) && window.value("title").toString() == editorTitle
            && window.value("visible").toBool();
    }
    return count;
}

// One later start "PROGRAM --capture-full"; prints each mark as "NAME MS".
int handOver(const QString& program)
{
    QDBusInterface probe("org.tavelin.tests.Probe", "/org/tavelin/tests/Probe", "org.tavelin.tests.Probe");
    const int editorsBefore = editorWindows(probe);
    const qint64 lastBefore = lastProcessId();
    Marks marks(steps);
    QProcess later;
    QElapsedTimer clock;
    clock.start();
    later.start(program, {"--capture-full"});
    qint64 tool = 0;
    while (!marks.seen("editor_shown") && clock.elapsed() < waitLimitMs) {
        const double now = clock.nsecsElapsed() / 1e6;
        if (!marks.seen("later_exited") && later.state() == QProcess::NotRunning)
            marks.see("later_exited", now);
        if (!tool && (tool = newProcessWhere(lastBefore, isCaptureTool)))
            marks.see("tool_started", now);
        if (tool && !marks.seen("tool_ended") && isGoneOrZombie(tool))
            marks.see("tool_ended", now);
        if (editorWindows(probe) > editorsBefore)
            marks.see("editor_shown", now);
        later.waitForFinished(1);
    }
    later.waitForFinished(waitLimitMs);
    for (const QByteArray& step : steps)
        std::printf("%s %.2f\n", step.constData(), marks.at(step));
    return marks.seen("editor_shown") ? 0 : 1;
}

int inSession(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[2], "portal") == 0)
        return portalCall();
    if (argc == 4 && std::strcmp(argv[2], "hand-over") == 0)
        return handOver(QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: %s --in-session portal | hand-over PROGRAM\n", argv[0]);
    return 2;
}

// --- The runner, outside ------------------------------------------------------------------------

GnomeSession* session = nullptr;

// The marks this program printed inside the session, with `arguments`; none when it failed.
std::optional<QMap<QByteArray, double>> measuredInSession(const QStringList& arguments)
{
    const GnomeSession::Run run = session->run(QCoreApplication::applicationFilePath(),
                                               QStringList {"--in-session"} + arguments, waitLimitMs * 2);
    if (run.exitCode != 0)
        return std::nullopt;
    QMap<QByteArray, double> marks;
    for (const QByteArray& line : run.output.split('\n'))
        if (const QList<QByteArray> fields = line.trimmed().split(' '); fields.size() == 2)
            marks.insert(fields[0], fields[1].toDouble());
    return marks;
}

void portal(benchmark::State& state)
{
    double sum = 0;
    for (auto _ : state) {
        const auto marks = measuredInSession({"portal"});
        if (!marks || !marks->contains("portal")) {
            state.SkipWithError("the portal gave no picture");
            return;
        }
        state.SetIterationTime(marks->value("portal") / 1e3);
        sum += marks->value("portal");
    }
    state.counters["portal"] = sum / portalCallsPerRun;
}

int editorCount()
{
    int count = 0;
    for (const GnomeSession::Window& window : session->windows())
        count += appIds.contains(window.appId) && window.title == editorTitle;
    return count;
}

// Closes the editors, and the no-tray notice of a build that shows it at every start.
bool closeEditors()
{
    return session->run("gdbus", {"call", "--session", "--dest", "org.tavelin.tests.Probe", "--object-path",
                                  "/org/tavelin/tests/Probe", "--method", "org.tavelin.tests.Probe.Close", editorTitle})
               .exitCode == 0;
}

bool programWindowShown()
{
    const QList<GnomeSession::Window> windows = session->windows();
    return std::any_of(windows.begin(), windows.end(), [](const GnomeSession::Window& window) { return appIds.contains(window.appId); });
}

void road(benchmark::State& state, const QString& folder)
{
    const std::unique_ptr<QProcess> tavelin = session->start(folder + "/tavelin", {});
    if (!runUntil([] { return programWindowShown(); }, waitLimitMs, 20)) {
        state.SkipWithError("the program shows no window");
        return;
    }
    QThread::msleep(1000);
    if (!runUntil([] { return closeEditors() && editorCount() == 0; }, waitLimitMs, 200)) {
        state.SkipWithError("the notice stays open");
        return;
    }
    QList<Marks> handOvers;
    for (auto _ : state) {
        const auto measured = measuredInSession({"hand-over", folder + "/tavelin"});
        if (!measured) {
            state.SkipWithError("no editor shown");
            break;
        }
        Marks marks(steps);
        for (const QByteArray& step : steps)
            if (measured->value(step, -1) >= 0)
                marks.see(step, measured->value(step));
        state.SetIterationTime(marks.at("editor_shown") / 1e3);
        handOvers.append(marks);
        if (!runUntil([] { return closeEditors() && editorCount() == 0; }, waitLimitMs, 200)) {
            state.SkipWithError("the editor stays open");
            break;
        }
        QThread::msleep(300);
    }
    recordMarks(state, handOvers, "");
    stopProcess(*tavelin);
    runUntil([] { return !programWindowShown(); }, waitLimitMs, 50);
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--in-session") == 0)
        return inSession(argc, argv);
    return runWithBuildCopies(argc, argv, [](const QList<RoadBuild>& builds, BuildCopies& copies) {
        GnomeSession gnome;
        if (!gnome.isRunning()) {
            std::fprintf(stderr, "no GNOME session: %s\n", qPrintable(gnome.failure()));
            return 1;
        }
        session = &gnome;
        // Permission granted once, and the no-tray notice seen: the user's everyday desktop.
        gnome.setScreenshotAnswer("yes");
        gnome.run("sh", {"-c", "mkdir -p ~/.config/Tavelin && printf '[General]\\nnoTrayNoticeShown=true\\n' > ~/.config/Tavelin/Tavelin.conf"});
        benchmark::AddCustomContext("road_steps", steps.join(',').toStdString());
        benchmark::RegisterBenchmark("portal/1920x1080", portal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(portalCallsPerRun);
        for (const RoadBuild& build : builds) {
            const QString folder = copies.folderOf(build);
            benchmark::RegisterBenchmark(("road/1920x1080/" + build.name).toStdString().c_str(),
                                         [folder](benchmark::State& state) { road(state, folder); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(handOversPerRun);
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        session = nullptr;
        return 0;
    });
}

#include "gnome_full_shot.moc"
