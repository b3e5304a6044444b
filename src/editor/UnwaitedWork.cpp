#include "editor/UnwaitedWork.h"

#include <QCoreApplication>
#include <mutex>
#include <thread>

namespace UnwaitedWork {
namespace {

// Held while a result is handed to the application, and by the application's end: the
// application is never gone midway through a hand-over.
std::mutex handOver;
bool ending = false;

void markEnding()
{
    const std::lock_guard lock(handOver);
    ending = true;
}

}

void run(std::function<std::function<void()>()> work)
{
    static const bool watched = [] {
        qAddPostRoutine(markEnding); // runs first thing when the application is destroyed
        return true;
    }();
    static_cast<void>(watched);
    std::thread([work = std::move(work)] {
        std::function<void()> then = work();
        const std::lock_guard lock(handOver);
        if (!ending && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
    }).detach();
}

}
