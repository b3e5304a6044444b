#include "system/ParallelTasks.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Tasks shared by the calling thread and helpers: each takes the next task until none is left.
struct Tasks {
    qsizetype count = 0;
    std::function<void(qsizetype)> run;
    std::atomic<qsizetype> next = 0;
    QMutex mutex;
    QWaitCondition allDone;
    qsizetype doneCount = 0;

    void work()
    {
        for (qsizetype task = next++; task < count; task = next++) {
            run(task);
            const QMutexLocker lock(&mutex);
            if (++doneCount == count)
                allDone.wakeAll();
        }
    }
};

// Helpers never wait for each other, so a caller that itself runs on a pool cannot starve them.
// Their threads end with the application, while what Qt keeps for each thread (the font caches
// of text drawn there) can still be freed.
QThreadPool& helperPool()
{
    static QThreadPool pool;
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    return pool;
}

}

void runInParallel(int workers, qsizetype count, std::function<void(qsizetype)> run)
{
    auto tasks = std::make_shared<Tasks>();
    tasks->count = count;
    tasks->run = std::move(run);
    for (qsizetype helper = 1; helper < std::min<qsizetype>(workers, count); ++helper)
        helperPool().start([tasks] { tasks->work(); });
    tasks->work();
    QMutexLocker lock(&tasks->mutex);
    while (tasks->doneCount < count)
        tasks->allDone.wait(&tasks->mutex);
}
