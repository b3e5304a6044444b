// Pixelating a 5K screenshot, against a plain copy of the same image as the yardstick (the
// aim is about 3 × the copy).
#include "common/ScreenshotLike.h"
#include "annotate/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const QImage& screenshot()
{
    static const QImage image = screenshotLike();
    return image;
}

void pixelate(benchmark::State& state)
{
    for (auto _ : state) {
        QImage pixelated = Renderer::pixelate(screenshot(), double(state.range(0)));
        benchmark::DoNotOptimize(pixelated.bits());
    }
}

void plainCopy(benchmark::State& state)
{
    const QImage& image = screenshot();
    for (auto _ : state) {
        QImage copy(image.size(), image.format());
        std::memcpy(copy.bits(), image.constBits(), std::size_t(image.sizeInBytes()));
        benchmark::DoNotOptimize(copy.bits());
    }
}

}

// Blocks of the canvas at unit 1 and 2 and of the self-test.
BENCHMARK(pixelate)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(plainCopy)->Unit(benchmark::kMillisecond);

