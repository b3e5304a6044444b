#include "RunUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool runUntil(const std::function<bool()>& done, int limitMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Deleting later is what closing a window or a text field does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(pollMs);
    }
    return done();
}

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}
