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

// A capture on its way to the editor: unfiltered rows in stored blocks. Level 1 of libdeflate
// on unfiltered rows, tried instead, took longer to write and to read back (see the road figures
// in bench/road.cpp).
void ourPngWriterForTheEditor(benchmark::State& state)
{
    QByteArray png;
    for (auto _ : state) {
        png = PngWriter::encode(screenshot(), PngWriter::Effort::fastest);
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
BENCHMARK(ourPngWriterForTheEditor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(qtPngWriter)->Unit(benchmark::kMillisecond)->MinTime(2);

