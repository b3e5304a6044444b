// Pixelating a 5K screenshot, against a plain copy of the same image as the yardstick (the aim
// is at most 3 × the copy): making the mosaic once per image, and drawing a blur over the whole
// image from it, as an export does.
#include "common/ScreenshotLike.h"
#include "annotate/Renderer.h"

#include <QPainter>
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
        Mosaic mosaic = Renderer::pixelate(screenshot(), double(state.range(0)));
        benchmark::DoNotOptimize(mosaic);
    }
}

void blurWholeImage(benchmark::State& state)
{
    const QImage& image = screenshot();
    const Mosaic mosaic = Renderer::pixelate(image, double(state.range(0)));
    QImage target(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        mosaic.paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        painter.end();
        benchmark::DoNotOptimize(target.bits());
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
BENCHMARK(blurWholeImage)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(plainCopy)->Unit(benchmark::kMillisecond);
