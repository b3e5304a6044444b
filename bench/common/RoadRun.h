#pragma once

#include "ProcessMemory.h"
#include "RoadMarks.h"

#include <QString>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

// How long the program idles before each capture. A virtual machine that reports free memory to
// its host does so for blocks of huge-page size left free for 2 s: then every capture must take
// fresh pages the host has to hand back, the slow case a user who captures now and then meets.
// --idle_ms=N on the command line sets it (none by default: pages still warm from the last capture).
inline int idleBeforeCaptureMs(int argc = 0, char** argv = nullptr)
{
    static int idle = 0;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("--idle_ms="))
            idle = argument.mid(10).toInt();
    }
    return idle;
}

// One build's road, with the program already started: its resident memory idle, a first capture
// apart (it also loads what the program has not needed before), then the timed captures, each
// to the road's last step, and the memory with the editor open. `Program` tells when its tray
// icon is there, its pid, and makes one capture or closes the editor.
template<typename Program>
void measureRoad(benchmark::State& state, Program& program)
{
    if (!program.waitForTrayIcon()) {
        state.SkipWithError("no tray icon");
        return;
    }
    QThread::msleep(1000);
    state.counters["rss_idle_MiB"] = residentMiB(program.pid());

    QThread::msleep(idleBeforeCaptureMs());
    const std::optional<Marks> first = program.capture();
    if (!first) {
        state.SkipWithError("no editor");
        return;
    }
    recordMarks(state, {*first}, "first_");
    program.closeEditor();

    double withEditor = 0;
    QList<Marks> captures;
    for (auto _ : state) {
        QThread::msleep(idleBeforeCaptureMs());
        const std::optional<Marks> marks = program.capture();
        if (!marks) {
            state.SkipWithError("no editor");
            return;
        }
        state.SetIterationTime(marks->at(marks->steps().constLast()) / 1e3);
        captures.append(*marks);
        QThread::msleep(300);
        withEditor = std::max(withEditor, residentMiB(program.pid()));
        program.closeEditor();
    }
    recordMarks(state, captures, "");
    state.counters["rss_editor_MiB"] = withEditor;
}
