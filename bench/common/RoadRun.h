#pragma once

#include "ProcessMemory.h"
#include "RoadMarks.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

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
