#include "redact/ReaderProcess.h"

#include "redact/ProgramFile.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Larger than the answer for any screen: a count past it is a broken frame.
constexpr qsizetype largestAnswer = qsizetype(256) << 20;
// Long enough to keep the reader between the auto-blurs of one session, short enough that an
// idle program is back to its own size within the minute.
constexpr std::chrono::seconds sharedIdle(20);

}

ReaderProcess::ReaderProcess(QString program, std::chrono::milliseconds idle, std::chrono::seconds answerTime)
    : m_program(std::move(program))
    , m_idle(idle)
    , m_answerTime(answerTime)
{
}

ReaderProcess::~ReaderProcess()
{
    std::unique_lock lock(m_mutex);
    m_ending = true;
    m_changed.notify_all();
    m_watchEnded.wait(lock, [this] { return !m_watching; });
    stop();
}

ReaderProcess& ReaderProcess::shared()
{
    // Never destroyed: at exit the reader sees its socket close and ends by itself.
    // Several times what a 6K screen takes on two cores.
    static ReaderProcess* const reader = new ReaderProcess(
        ProgramFile::find(QStringLiteral(TAVELIN_INSTALLED_READER), QStringLiteral(TAVELIN_BUILD_READER)), sharedIdle, std::chrono::seconds(180));
    return *reader;
}

ReadingWire::Answer ReaderProcess::read(const QImage& image, double unit)
{
    const QByteArray request = ReadingWire::imageMessage(image, unit);
    const std::lock_guard lock(m_mutex);
    // A reader that ended while idle (killed, out of memory) is simply started again.
    if (m_socket >= 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = 0;
        stop();
    }
    if (m_socket < 0 && !start())
        return ReadingFailure::notInstalled;
    if (!ReadingWire::send(m_socket, request)) {
        const bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
        stop();
        return timedOut ? ReadingFailure::tooSlow : ReadingFailure::stopped;
    }
    bool timedOut = false;
    const std::optional<QByteArray> answer
        = ReadingWire::receive(m_socket, std::chrono::steady_clock::now() + m_answerTime, largestAnswer, &timedOut);
    if (!answer) {
        stop();
        return timedOut ? ReadingFailure::tooSlow : ReadingFailure::stopped;
    }
    m_lastUse = std::chrono::steady_clock::now();
    m_changed.notify_all();
    return ReadingWire::answerOf(*answer);
}

pid_t ReaderProcess::pid() const
{
    return m_pid;
}

bool ReaderProcess::start()
{
    if (m_program.isEmpty() || !QFileInfo(m_program).isExecutable())
        return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reader's socket is its standard input; what it might print goes nowhere.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray program = m_program.toLocal8Bit();
    char* arguments[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return false;
    }
    // A reader that hangs before it takes the image in must not hold the sender for good.
    const timeval sendTime{m_answerTime.count(), 0};
    setsockopt(ends[0], SOL_SOCKET, SO_SNDTIMEO, &sendTime, sizeof sendTime);
    m_socket = ends[0];
    m_pid = pid;
    m_lastUse = std::chrono::steady_clock::now();
    if (!m_watching) {
        m_watching = true;
        std::thread([this] { endWhenIdle(); }).detach();
    }
    m_changed.notify_all();
    return true;
}

void ReaderProcess::stop()
{
    if (m_socket < 0)
        return;
    close(m_socket);
    m_socket = -1;
    // The reader keeps nothing worth a clean exit, and may be the one that hangs. One already
    // waited for has no process id left.
    if (const pid_t pid = m_pid) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = 0;
}

void ReaderProcess::endWhenIdle()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (m_socket < 0)
            m_changed.wait(lock);
        else if (std::chrono::steady_clock::now() - m_lastUse >= m_idle)
            stop();
        else
            m_changed.wait_until(lock, m_lastUse + m_idle);
    }
    m_watching = false;
    m_watchEnded.notify_all();
}
