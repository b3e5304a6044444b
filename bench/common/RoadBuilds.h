#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <functional>

// A build under measure: its name in the results, and the folder holding its tavelin and
// tavelin-capture.
struct RoadBuild {
    QString name;
    QString directory;
};

// The builds named on the command line with --build=NAME=DIR; this build alone when none is.
inline QList<RoadBuild> roadBuilds(int argc, char** argv)
{
    QList<RoadBuild> builds;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("--build=") && argument.indexOf('=', 8) > 8)
            builds.append({argument.mid(8).section('=', 0, 0), argument.mid(8).section('=', 1)});
    }
    if (builds.isEmpty())
        builds.append({QStringLiteral("this"), QStringLiteral(TAVELIN_BINARY_DIR)});
    return builds;
}

using RoadRun = std::function<void(benchmark::State&, QSize screen, const RoadBuild& build)>;

// One benchmark "road/WxH/NAME" per screen size and build, `captures` timed captures each; with
// --benchmark_repetitions and --benchmark_enable_random_interleaving their runs alternate, so a
// busy machine weighs on every build alike. The road's steps go into the results' context, in
// order, for bench/compare_road.sh.
inline void registerRoads(const QList<QSize>& screens, const QList<RoadBuild>& builds, int captures,
                          const QList<QByteArray>& steps, const RoadRun& run)
{
    benchmark::AddCustomContext("road_steps", steps.join(',').toStdString());
    for (const QSize screen : screens) {
        for (const RoadBuild& build : builds) {
            const std::string title = QStringLiteral("road/%1x%2/%3").arg(screen.width()).arg(screen.height()).arg(build.name).toStdString();
            benchmark::RegisterBenchmark(title.c_str(), [run, screen, build](benchmark::State& state) { run(state, screen, build); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(captures);
        }
    }
}
