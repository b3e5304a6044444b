#pragma once

#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// The Xvfb server this test program runs on.
XvfbServer& testDisplay();

// Runs the event loop until `done` holds or `timeoutMs` has passed; gives `done`'s last answer.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Lets events already on their way arrive, for checks that something did not happen.
inline void settleEvents(int ms = 300)
{
    processEventsUntil([] { return false; }, ms);
}
