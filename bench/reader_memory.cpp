// The reading's memory, as auto-blur uses it: read by the reader program (the program's own
// resident memory, the reader's while it runs, how long until it has ended and given it all
// back, and the time of a first reading by a freshly started reader against a warm one),
// against the same reading kept in this process, as the program did before it had a reader.
// bench/reader_memory.sh prints the figures against their targets.
#include "common/ProcessMemory.h"
#include "common/ScreenshotLike.h"
#include "redact/AutoRedact.h"
#include "redact/ReaderProcess.h"
#include "redact/reader/TextBoxDetector.h"
#include "redact/reader/TextBoxRecognizer.h"
#include "redact/reader/TextModelFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int givenBackLimitMs = 60000;

// screenshotLike draws at one pixel per point.
constexpr double screenUnit = 1;

double ownMiB()
{
    return residentMiB(QCoreApplication::applicationPid());
}

// Seconds one auto-blur's reading took; negative when the reading could not run.
double timedReading(const QImage& screen)
{
    QElapsedTimer clock;
    clock.start();
    const AutoRedact::Result result = AutoRedact::detect(screen, screenUnit);
    return std::holds_alternative<ReadingFailure>(result) ? -1 : clock.nsecsElapsed() / 1e9;
}

void InTheReader(benchmark::State& state)
{
    const QImage screen = screenshotLike(int(state.range(0)), int(state.range(1)));
    ReaderProcess& reader = ReaderProcess::shared();
    for (auto _ : state) {
        const double before = ownMiB();
        const double first = timedReading(screen);
        const double warm = timedReading(screen);
        const double readerMiB = residentMiB(reader.pid());
        const double during = ownMiB();
        QElapsedTimer idle;
        idle.start();
        while (reader.pid() != 0 && idle.elapsed() < givenBackLimitMs)
            QThread::msleep(100);
        const double givenBackAfter = idle.elapsed() / 1e3;
        const double after = ownMiB() + residentMiB(reader.pid());
        const double again = timedReading(screen);
        if (first < 0 || warm < 0 || again < 0) {
            state.SkipWithError("the reading could not run");
            return;
        }
        state.SetIterationTime(first);
        state.counters["program_before_MiB"] = before;
        state.counters["program_during_MiB"] = during;
        state.counters["reader_MiB"] = readerMiB;
        state.counters["given_back_after_s"] = givenBackAfter;
        state.counters["total_after_MiB"] = after;
        state.counters["first_s"] = first;
        state.counters["warm_s"] = warm;
        state.counters["first_after_end_s"] = again;
    }
}
BENCHMARK(InTheReader)->Args({2560, 1440})->Args({5120, 2880})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Last: what it keeps stays in this process for good.
void KeptInThisProcess(benchmark::State& state)
{
    const QImage screen = screenshotLike(int(state.range(0)), int(state.range(1)));
    static const TextBoxDetector detector(TextModelFile::path());
    static const TextBoxRecognizer recognizer(detector);
    for (auto _ : state) {
        const double before = ownMiB();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(AutoRedact::detect(screen, screenUnit, recognizer));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QThread::msleep(2000);
        state.counters["program_added_MiB"] = ownMiB() - before;
    }
}
BENCHMARK(KeptInThisProcess)->Args({2560, 1440})->Args({5120, 2880})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
