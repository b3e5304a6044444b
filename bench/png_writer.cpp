// Writing a 5K screenshot as PNG: our writer against Qt's default PNG encoder. The counter
// "bytes" is the size of the file each one makes; bench/compare_png.sh reports the ratios.
#include "common/ScreenshotLike.h"
#include "io/PngWriter.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

const QImage& screenshot()
{
    static const QImage image = screenshotLike();
    return image;
}

void ourPngWriter(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state) {
        png = PngWriter::encode(screenshot());
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(png.size());
}

void qtPngWriter(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state) {
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        screenshot().save(&buffer, "PNG");
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(png.size());
}

}

BENCHMARK(ourPngWriter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(qtPngWriter)->Unit(benchmark::kMillisecond)->MinTime(2);

