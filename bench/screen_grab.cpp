// The capture tool's own work at 5120 × 2880, in one process: reading the screen from the X
// server, through shared memory (MIT-SHM) or through the socket (GetImage, as a server without
// the extension is read), and writing it as the PNG the editor reads next, unfiltered in stored
// blocks or small (per-row filters and libdeflate level 2, as the files the user keeps).
#include "X11Desktop.h"
#include "common/ScreenshotLike.h"
#include "io/PngWriter.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr QSize screenSize {5120, 2880};

struct Screen {
    explicit Screen(bool sharedMemory)
        : server(screenSize.width(), screenSize.height(), 24,
                 sharedMemory ? QStringList() : QStringList {"-extension", "MIT-SHM"})
        , client(server.display())
    {
        client.setRootPicture(screenshotLike(screenSize.width(), screenSize.height()));
        const QByteArray display = server.display().toLocal8Bit();
        connection = xcb_connect(display.constData(), nullptr);
    }
    ~Screen() { xcb_disconnect(connection); }

    XvfbServer server;
    X11Client client;
    xcb_connection_t* connection = nullptr;
};

Screen& screen(bool sharedMemory)
{
    static std::map<bool, std::unique_ptr<Screen>> screens;
    auto& instance = screens[sharedMemory];
    if (!instance)
        instance = std::make_unique<Screen>(sharedMemory);
    return *instance;
}

void grabAndEncode(benchmark::State& state, bool sharedMemory, PngWriter::Effort effort)
{
    Screen& s = screen(sharedMemory);
    const QRect area(QPoint(0, 0), screenSize);
    for (auto _ : state) {
        const QImage image = X11Desktop::grab(s.connection, area);
        if (image.isNull()) {
            state.SkipWithError("no picture");
            return;
        }
        const QByteArray png = PngWriter::encode(image, effort);
        benchmark::DoNotOptimize(png.data());
        state.counters["bytes"] = double(png.size());
    }
}

void grabOnly(benchmark::State& state, bool sharedMemory)
{
    Screen& s = screen(sharedMemory);
    for (auto _ : state) {
        const QImage image = X11Desktop::grab(s.connection, QRect(QPoint(0, 0), screenSize));
        // Every pixel is read once, as the writer does.
        quint32 all = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                all |= row[x];
        }
        benchmark::DoNotOptimize(all);
    }
}

}

BENCHMARK_CAPTURE(grabOnly, sharedMemory, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(grabOnly, socket, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(grabAndEncode, sharedMemoryStored, true, PngWriter::Effort::fastest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(grabAndEncode, socketStored, false, PngWriter::Effort::fastest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(grabAndEncode, sharedMemorySmall, true, PngWriter::Effort::smallest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(grabAndEncode, socketSmall, false, PngWriter::Effort::smallest)->Unit(benchmark::kMillisecond)->UseRealTime();
