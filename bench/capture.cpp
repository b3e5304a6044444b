// How quickly the capture tool answers on a 3840 × 2160 screen: from the call to its overlay
// being on the screen, from the mouse release to the file being there, and a whole
// full-screen capture. The tool runs for real on a private Xvfb.
#include "common/ScreenshotLike.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr QSize screenSize {3840, 2160};
constexpr QPoint marker {8, 8};

// The desktop shown, with a white marker pixel the benchmark looks for.
QImage desktopPicture()
{
    QImage image = screenshotLike(screenSize.width(), screenSize.height()).convertToFormat(QImage::Format_RGB32);
    image.setPixel(marker, 0xffffffffu);
    return image;
}

struct Screen {
    XvfbServer server {screenSize.width(), screenSize.height()};
    X11Client client {server.display()};
    QImage picture = desktopPicture();
    QTemporaryDir folder;

    Screen() { client.setRootPicture(picture); }
    QString output() const { return folder.filePath("shot.png"); }
};

Screen& screen()
{
    static Screen instance;
    return instance;
}

QProcess* startTool(const QStringList& arguments)
{
    auto* tool = new QProcess;
    tool->setProcessEnvironment(screen().server.environment());
    tool->start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin-capture"), arguments + QStringList {screen().output()});
    return tool;
}

void waitForOverlay()
{
    while (screen().client.pixel(marker) == screen().picture.pixel(marker))
        QThread::usleep(500);
}

void xdotool(const QStringList& arguments)
{
    screen().server.run("xdotool", arguments);
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void finish(QProcess* tool)
{
    tool->waitForFinished(30000);
    delete tool;
    QFile::remove(screen().output());
}

void callToOverlayShown(benchmark::State& state)
{
    screen();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess* tool = startTool({"-i", "-x"});
        waitForOverlay();
        state.SetIterationTime(seconds(timer));
        xdotool({"key", "Escape"});
        finish(tool);
    }
}

// The drag covers `state.range(0)` × `state.range(1)` pixels. The time includes starting
// xdotool for the release, a few milliseconds.
void releaseToFileWritten(benchmark::State& state)
{
    screen();
    const QByteArray output = QFile::encodeName(screen().output());
    for (auto _ : state) {
        QProcess* tool = startTool({"-i", "-x"});
        waitForOverlay();
        xdotool({"mousemove", "10", "20", "mousedown", "1", "mousemove", "200", "200", "mousemove",
                 QString::number(10 + state.range(0)), QString::number(20 + state.range(1))});
        QElapsedTimer timer;
        timer.start();
        xdotool({"mouseup", "1"});
        while (!QFile::exists(screen().output()))
            QThread::usleep(200);
        state.SetIterationTime(seconds(timer));
        finish(tool);
    }
}

void fullScreenCallToFile(benchmark::State& state)
{
    screen();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess* tool = startTool({"-x", "-m"});
        tool->waitForFinished(30000);
        state.SetIterationTime(seconds(timer));
        finish(tool);
    }
}

}

BENCHMARK(callToOverlayShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(releaseToFileWritten)
    ->Args({800, 600})
    ->Args({3800, 2100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(fullScreenCallToFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

