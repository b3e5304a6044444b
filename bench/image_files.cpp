// Opening a capture into the editor and putting the result on the clipboard, at the sizes of
// current screens.
#include "io/Clipboard.h"
#include "io/ImageLoader.h"
#include "io/PngWriter.h"
#include "common/ScreenshotLike.h"

#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A screenshot-like picture of a 2× screen in the given pixel format.
QImage screenLike(int width, int height, QImage::Format format)
{
    QImage image = screenshotLike(width, height);
    image.setDotsPerMeterX(5669);
    image.setDotsPerMeterY(5669);
    return image.convertToFormat(format);
}

QString writeSample(const QTemporaryDir& dir, int width, int height, QImage::Format format)
{
    const QString path = dir.filePath(QStringLiteral("%1x%2-%3.png").arg(width).arg(height).arg(int(format)));
    QImageWriter(path, "png").write(screenLike(width, height, format));
    return path;
}

void loadCapture(benchmark::State& state, int width, int height, QImage::Format format)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writeSample(dir, width, height, format));
    for (auto _ : state) {
        auto loaded = ImageLoader::load(url);
        benchmark::DoNotOptimize(loaded);
        if (!std::holds_alternative<LoadedImage>(loaded))
            state.SkipWithError("not loaded");
    }
}

void BM_Load5KCapture(benchmark::State& state)
{
    loadCapture(state, 5120, 2880, QImage::Format_RGB32);
}
BENCHMARK(BM_Load5KCapture)->Unit(benchmark::kMillisecond);

// Baseline: Qt's reader alone, without our checks and resolution look-up.
void BM_Load5KCaptureQtReaderOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir, 5120, 2880, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage image(path);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Load5KCaptureQtReaderOnly)->Unit(benchmark::kMillisecond);

// The capture as the tool hands it to the editor (stored blocks of unfiltered rows): through
// ImageLoader, which reads it with our own reader, and through Qt's reader for comparison.
void loadToolCapture(benchmark::State& state, bool throughQt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.png"));
    const QByteArray png = PngWriter::encode(screenLike(5120, 2880, QImage::Format_RGB32), PngWriter::Effort::fastest);
    if (!PngWriter::writeEncoded(png, path).ok()) {
        state.SkipWithError("cannot write the capture file");
        return;
    }
    for (auto _ : state) {
        if (throughQt) {
            QImage image(path);
            benchmark::DoNotOptimize(image);
        } else {
            auto loaded = ImageLoader::load(QUrl::fromLocalFile(path));
            benchmark::DoNotOptimize(loaded);
        }
    }
    state.SetLabel(throughQt ? "Qt's reader" : "ImageLoader");
}
BENCHMARK_CAPTURE(loadToolCapture, ours, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadToolCapture, qt, true)->Unit(benchmark::kMillisecond);

void BM_Load8KCaptureSixteenBit(benchmark::State& state)
{
    loadCapture(state, 7680, 4320, QImage::Format_RGBA64);
}
BENCHMARK(BM_Load8KCaptureSixteenBit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClipboardPut5K(benchmark::State& state)
{
    const QImage image = screenLike(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Clipboard::put(image);
}
BENCHMARK(BM_ClipboardPut5K)->Unit(benchmark::kMillisecond);

// The editor's save: the file, then the clipboard. Encoding the PNG once for both against
// encoding it for each.
void BM_SaveAndCopy5K(benchmark::State& state)
{
    const bool encodeOnce = state.range(0) == 1;
    const QImage image = screenLike(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    for (auto _ : state) {
        if (encodeOnce) {
            const QByteArray png = PngWriter::encode(image);
            if (!PngWriter::writeEncoded(png, path).ok())
                state.SkipWithError("the file was not written");
            Clipboard::put(image, png);
        } else {
            if (!PngWriter::write(image, path).ok())
                state.SkipWithError("the file was not written");
            Clipboard::put(image);
        }
    }
    state.SetLabel(encodeOnce ? "encoded once" : "encoded twice");
}
BENCHMARK(BM_SaveAndCopy5K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

