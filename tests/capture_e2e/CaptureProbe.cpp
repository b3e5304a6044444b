/*
 * Makes one capture, keeps an event loop running for its completion and prints the outcome as one
 * line. The completion writes into locals of run() by reference, so run() must outlive it.
 */
#include "CaptureProbe.h"

#include "capture/Capture.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace CaptureProbe {

bool isRequested()
{
    return !qEnvironmentVariableIsEmpty(modeVariable);
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int calls = 0;
    bool returned = false;
    bool synchronous = false;
    bool mainThread = false;
    QString file = "-";
    QString status;
    int failure = 0;
    const auto completion = [&](const Capture::Result& result) {
        const std::optional<QUrl>& url = result.file;
        status = result.status == Capture::Result::Status::captured    ? "captured"
            : result.status == Capture::Result::Status::cancelled ? "cancelled"
                                                                  : "failed";
        failure = ToolExit::status(result.failure);
        // Still true here only when the completion runs inside the capture call, before the flag
        // is set below.
        synchronous = !returned;
        mainThread = QThread::currentThread() == app.thread();
        file = url ? url->toLocalFile() : QString("-");
        // Later calls would be a fault; give them a moment to show.
        if (++calls == 1)
            QTimer::singleShot(300, &app, &QCoreApplication::quit);
    };
    if (qEnvironmentVariable(modeVariable) == "interactive")
        Capture::interactive(completion);
    else
        Capture::fullScreen(completion);
    returned = true;
    // A synchronous completion has already queued its quit for the loop; otherwise this bounds the
    // wait at 20 seconds, after which the line shows calls=0.
    if (calls == 0)
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("calls=%d synchronous=%d mainThread=%d file=%s status=%s failure=%d\n", calls, int(synchronous),
                int(mainThread), qPrintable(file), qPrintable(status), failure);
    return 0;
}

}
