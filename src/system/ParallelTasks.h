#pragma once

#include <QtGlobal>
#include <functional>

// Runs `run(0)` … `run(count - 1)` on up to `workers` threads, the calling one among them: each
// thread takes the next task until none is left. Returns when all have ended.
void runInParallel(int workers, qsizetype count, std::function<void(qsizetype)> run);
