/*
 * Checks the callback contract of AutoRedact::detectAsync: one call, on the main thread, and only
 * after the function has returned. The callback records what it sees in a Calls object, while the
 * test pumps the event loop so that a queued call can arrive.
 */
#include "redact/AutoRedact.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Calls {
    int count = 0;
    bool onMainThread = false;
    AutoRedact::Result result;
};

// Runs the event loop until the callback came, and a little longer to catch a second call.
void waitFor(const Calls& calls)
{
    QElapsedTimer timer;
    timer.start();
    while (calls.count == 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The same timer keeps running, so this adds 300 ms to the time already spent waiting.
    const qint64 settle = timer.elapsed() + 300;
    while (timer.elapsed() < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void expectOneCallOnTheMainThreadAfterReturn(const QImage& image)
{
    Calls calls;
    AutoRedact::detectAsync(image, 1, [&](AutoRedact::Result result) {
        ++calls.count;
        calls.onMainThread = QThread::currentThread() == qApp->thread();
        calls.result = std::move(result);
    });
    // No events have been processed yet, so a count above 0 means the callback did not wait for
    // the event loop.
    EXPECT_EQ(calls.count, 0) << "called before detectAsync returned";
    waitFor(calls);
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(calls.onMainThread);
    EXPECT_EQ(calls.result, AutoRedact::Result(QList<QRectF>()));
}

TEST(DetectAsync, CallsBackOnceOnTheMainThreadAfterReturningEvenWhenNothingIsFound)
{
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    expectOneCallOnTheMainThreadAfterReturn(blank);
}

TEST(DetectAsync, CallsBackForAnImageThatCannotBeRead)
{
    expectOneCallOnTheMainThreadAfterReturn(QImage());
}

}
