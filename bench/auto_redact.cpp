// Auto-redaction against the Tesseract command line on the same dense screenshots, in one run:
// the time of `OMP_THREAD_LIMIT=1 tesseract IMAGE - -l ukr+rus+eng`, the time of
// AutoRedact::detect (the reader program's reading), the time of each choice of languages for
// the whole-page reading the reader falls back to without the detector's model, and whether
// every sensitive item in the command's text is also found by each.
//
// Ways of sharing one page between two workers that were measured here and lost, before the
// detector's lines were read, on the two screens in bench/data (ratio of real time to the
// command; items the command reads that the way left sharp), 2 cores, one run:
//
// | reading                                         | unit 1 | missed | unit 2 | missed |
// |-------------------------------------------------|--------|--------|--------|--------|
// | the whole page, kept engines (now the fallback) | 0.91   | 0      | 0.82   | 0      |
// | lines read alone from the whole page's cuts     | 0.56   | 3      | 0.60   | 2      |
// | the same, a 2x image read at 1x                 | 0.62   | 3      | 0.42   | 4      |
// | each worker the page with others' blocks masked | 0.56   | 1      | 0.56   | 0      |
// | masked blocks, a 2x image read at 1x            | 0.52   | 1      | 0.36   | 3      |
// | each layout block read alone                    | 0.52   | 6      | 0.57   | 1      |
// | a 2x image read at 1x                           | 0.88   | 0      | 0.58   | 4      |
// | a fresh engine for every call                   | 0.86   | 0      | 1.01   | 0      |
//
// Every split cuts or thresholds the page differently from one whole reading, and one pixel of
// cut flips fragile glyphs ("$"/"5", "."/":").

#include "common/OpenedScreen.h"
#include "common/ProcessCpu.h"
#include "redact/AutoRedact.h"
#include "redact/ReaderProcess.h"
#include "redact/reader/TesseractRecognizer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

namespace {

struct Screen {
    const char* name;
    QString path;
    QImage image;
    double unit;
    QString cliText; // the command's output of the last timed run
    AutoRedact::Result detected; // what the reader found in the last timed run
};

QList<Screen>& screens()
{
    static QList<Screen> list = [] {
        QList<Screen> result;
        for (const char* name : {"unit1", "unit2"}) {
            const QString path = QStringLiteral(TAVELIN_BENCH_DATA_DIR "/screen-%1.png").arg(name);
            const LoadedImage opened = openedScreen(path);
            result << Screen{name, path, opened.image, opened.unit, {}, {}};
        }
        return result;
    }();
    return list;
}

// Other languages for the whole-page reading, against the default "ukr+rus+eng".
struct Lever {
    const char* name;
    QByteArray languages;
};

const QList<Lever>& levers()
{
    static const QList<Lever> list = {
        {"languages_cyrillic_eng", "Cyrillic+eng"},
        {"languages_eng_cyrillic", "eng+Cyrillic"},
    };
    return list;
}

QString runCli(const Screen& screen, bool oneOpenMpThread = true)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (oneOpenMpThread)
        environment.insert("OMP_THREAD_LIMIT", "1");
    else
        environment.remove("OMP_THREAD_LIMIT");
    process.setProcessEnvironment(environment);
    process.start("tesseract", {screen.path, "-", "-l", "ukr+rus+eng"});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The machine may be shared: besides the real time, the command's own CPU time is kept.
void cliBenchmark(benchmark::State& state, Screen* screen)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        screen->cliText = runCli(*screen);
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds(RUSAGE_CHILDREN) - cpuBefore, benchmark::Counter::kAvgIterations);
}

// What the OpenMP limit saves: the command as Debian's Tesseract runs it by default.
void cliOpenMpDefaultBenchmark(benchmark::State& state, const Screen* screen)
{
    for (auto _ : state)
        runCli(*screen, false);
}

// The reading's processor time is the reader's, in its own process, and ours to send the image.
void detectBenchmark(benchmark::State& state, Screen* screen)
{
    const pid_t reader = ReaderProcess::shared().pid();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF) + cpuSecondsOf(reader);
    for (auto _ : state)
        screen->detected = AutoRedact::detect(screen->image, screen->unit);
    if (ReaderProcess::shared().pid() != reader)
        state.SkipWithError("the reader started again while it was timed");
    state.counters["cpu_s"] =
        benchmark::Counter(cpuSeconds(RUSAGE_SELF) + cpuSecondsOf(reader) - cpuBefore, benchmark::Counter::kAvgIterations);
}

// Kept engines are made by the first reading and kept for the process's life, as the
// application keeps them: that reading is not timed.
void leverBenchmark(benchmark::State& state, const Screen* screen, const Lever* lever)
{
    const TesseractRecognizer recognizer(lever->languages);
    AutoRedact::detect(screen->image, screen->unit, recognizer);
    for (auto _ : state)
        benchmark::DoNotOptimize(AutoRedact::detect(screen->image, screen->unit, recognizer));
}

// Keeps the real time of every run by name, for the ratios printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    QMap<QString, Times> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto childCpu = run.counters.find("cpu_s");
            const double cpu = childCpu != run.counters.end() ? childCpu->second.value : run.GetAdjustedCPUTime() / 1000.0;
            seconds[QString::fromStdString(run.run_name.function_name)] = {run.GetAdjustedRealTime() / 1000.0, cpu};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Item {
    QRectF box;
    QString text;
};

// The sensitive items drawn into the screenshot, listed beside it by its generator.
QList<Item> drawnItems(const Screen& screen)
{
    QList<Item> items;
    QFile file(QString(screen.path).replace(".png", ".items.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return items;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() == 5)
            items << Item{QRectF(fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble()), fields[4]};
    }
    return items;
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression("\\s"));
}

bool cliRead(const Screen& screen, const Item& item)
{
    const QStringList lines = screen.cliText.split('\n');
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return withoutBlanks(line).contains(withoutBlanks(item.text)); });
}

// Whether the blur rectangles hide (nearly) all of the item; they never overlap each other.
bool covered(const Item& item, const QList<QRectF>& rectangles)
{
    double area = 0;
    for (const QRectF& rectangle : rectangles) {
        const QRectF common = rectangle & item.box;
        area += common.width() * common.height();
    }
    return area >= 0.95 * item.box.width() * item.box.height();
}

// The names of this process's threads with their counts. OpenMP's workers take the name of the
// thread that starts them, the main one here; Qt's image conversions use its "Thread (pooled)".
QString threadNames()
{
    QMap<QString, int> counts;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly))
            ++counts[QString::fromUtf8(comm.readAll()).trimmed()];
    }
    QStringList names;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        names << QString("%1 × \"%2\"").arg(it.value()).arg(it.key());
    return names.join(", ");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    for (Screen& screen : screens()) {
        if (screen.image.isNull()) {
            std::printf("cannot read %s\n", qPrintable(screen.path));
            return 1;
        }
        const std::string suffix = std::string("/") + screen.name;
        benchmark::RegisterBenchmark(("cli" + suffix).c_str(), cliBenchmark, &screen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark(("detect" + suffix).c_str(), detectBenchmark, &screen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    }
    benchmark::RegisterBenchmark("cli_openmp_default/unit1", cliOpenMpDefaultBenchmark, &screens().front())
        ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    for (const Lever& lever : levers()) {
        for (Screen& screen : screens())
            benchmark::RegisterBenchmark((std::string("lever/") + lever.name + "/" + screen.name).c_str(), leverBenchmark, &screen, &lever)
                ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    }

    // The first engines are created before timing: the reader keeps them while it runs.
    // Tesseract's OpenMP would leave three more threads for every thread that recognised.
    std::printf("threads before recognition: %s\n", qPrintable(threadNames()));
    for (const Screen& screen : screens()) {
        if (std::holds_alternative<ReadingFailure>(AutoRedact::detect(screen.image, screen.unit))) {
            std::fprintf(stderr, "the reading could not run\n");
            return 1;
        }
    }
    std::printf("threads after recognition: %s (OMP_THREAD_LIMIT=%s)\n", qPrintable(threadNames()),
        qPrintable(qEnvironmentVariable("OMP_THREAD_LIMIT", "unset")));

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // An item counts when the command's text holds it; ours must then cover its box.
    std::printf("\n%-38s %15s %15s %6s %6s %8s %8s  %s\n", "", "ours real/cpu", "cli real/cpu", "ratio", "cpu", "cli read",
        "ours hid", "read by cli, missed by ours");
    for (const Screen& screen : screens()) {
        const RecordingReporter::Times cli = reporter.seconds.value(QString("cli/%1").arg(screen.name));
        if (cli.real <= 0 || screen.cliText.isEmpty())
            continue;
        const QList<Item> items = drawnItems(screen);
        // The items of a row are those of the reading it timed.
        const auto row = [&](const QString& name, const QList<QRectF>& rectangles) {
            if (!reporter.seconds.contains(name))
                return;
            const RecordingReporter::Times ours = reporter.seconds.value(name);
            int read = 0, hidden = 0;
            QStringList missed;
            for (const Item& item : items) {
                const bool hid = covered(item, rectangles);
                hidden += hid;
                if (!cliRead(screen, item))
                    continue;
                ++read;
                if (!hid)
                    missed << item.text;
            }
            std::printf("%-38s %7.2f/%-7.2f %7.2f/%-7.2f %6.2f %6.2f %4d/%-3lld %4d/%-3lld  %s\n", qPrintable(name), ours.real, ours.cpu,
                cli.real, cli.cpu, ours.real / cli.real, ours.cpu / cli.cpu, read, items.size(), hidden, items.size(),
                missed.isEmpty() ? "none" : qPrintable(missed.join(" | ")));
        };
        if (const auto* read = std::get_if<QList<QRectF>>(&screen.detected))
            row(QString("detect/%1").arg(screen.name), *read);
        for (const Lever& lever : levers())
            row(QString("lever/%1/%2").arg(lever.name, screen.name),
                AutoRedact::detect(screen.image, screen.unit, TesseractRecognizer(lever.languages)));
    }
    benchmark::Shutdown();
    return 0;
}
