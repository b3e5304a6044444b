/*
 * Runs an X server and, on request, openbox as child processes, and runs programs against that
 * display. start() sets m_display from what the server prints; environment() passes it on to
 * startWindowManager() and run(), so both need a successful start() first.
 */
#include "X11Server.h"

#include "StopProcess.h"

#include <QThread>

X11Server::~X11Server()
{
    // The window manager goes first, while the display it is connected to still exists.
    for (QProcess* process : {&m_windowManager, &m_server})
        stopProcess(*process, 3000);
}

void X11Server::start(const QString& program, const QStringList& arguments)
{
    m_server.start(program, QStringList{"-displayfd", "1"} + arguments);
    if (!m_server.waitForStarted(5000))
        return;
    QByteArray number;
    // The number may come in pieces, so gather until its newline: "99\n" becomes ":99". With no
    // output at all m_display stays empty and isRunning() false.
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        m_display = ":" + QString::fromLatin1(number);
}

QProcessEnvironment X11Server::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

bool X11Server::startWindowManager()
{
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start("openbox", {"--sm-disable"});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // openbox announces itself by owning the WM_S0 selection; wait until it does.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString X11Server::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        // Output that arrived before the time limit is still returned.
        process.kill();
        process.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
