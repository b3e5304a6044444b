#pragma once

#include <QProcess>

// Ends `process` as a desktop session would: asks it to quit, and kills it when it has not ended
// within `graceMs`. A process that is not running is left alone.
inline void stopProcess(QProcess& process, int graceMs = 5000)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(2000);
    }
}
