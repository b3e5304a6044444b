#include <QApplication>
#include <benchmark/benchmark.h>

// The start of every benchmark program that needs nothing of its own: a Qt application for
// fonts and widgets, never on the user's display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
