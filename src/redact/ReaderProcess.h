#pragma once

#include "redact/ReadingWire.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>

// Reads text through the reader program (tavelin-reader), a process of its own: a crash inside
// Tesseract or the detector's network ends the reader, never the program with the user's
// editors in it; and the reader's engines and nets, some hundreds of megabytes, are given back
// whole when it ends. It is started on the first reading and ends once it has been idle for
// `idle`; the next reading starts it again.
class ReaderProcess {
public:
    // `program`: the reader's executable; a reader that has not taken an image in, or not
    // answered, within `answerTime` counts as hung and is stopped.
    ReaderProcess(QString program, std::chrono::milliseconds idle, std::chrono::seconds answerTime = std::chrono::seconds(180));
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // The one the program reads with: the installed reader, else the build tree's.
    static ReaderProcess& shared();

    // The lines of `image`, or why none could be read. One reading at a time: callers from
    // other threads wait their turn.
    [[nodiscard]] ReadingWire::Answer read(const QImage& image, double unit);

    // The running reader's process id, or 0 once it has ended; readable while a reading runs.
    pid_t pid() const;

private:
    bool start();
    void stop();
    void endWhenIdle();

    const QString m_program;
    const std::chrono::milliseconds m_idle;
    const std::chrono::seconds m_answerTime;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_socket = -1;
    std::atomic<pid_t> m_pid = 0;
    std::chrono::steady_clock::time_point m_lastUse;
    bool m_ending = false;
    bool m_watching = false;
    std::condition_variable m_watchEnded;
};
