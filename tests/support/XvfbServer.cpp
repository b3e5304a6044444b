/*
 * Starts Xvfb, learns its display number from its output and runs other programs against it. The
 * constructor leaves m_display empty when the server gives no number, so isRunning() has to be
 * checked before anything else is used. The window manager and the programs started by run() get
 * their display through environment().
 */
#include "XvfbServer.h"

#include "StopProcess.h"

#include <QThread>

XvfbServer::XvfbServer(int width, int height, int depth, const QStringList& serverArguments)
{
    // -displayfd makes the server pick a free display and print its number on standard output.
    m_server.start("Xvfb", QStringList{"-displayfd", "1", "-screen", "0",
                            QString("%1x%2x%3").arg(width).arg(height).arg(depth),
                            "-nolisten", "tcp", "-noreset"} + serverArguments);
    if (!m_server.waitForStarted(5000))
        return;
    QByteArray number;
    // The number may arrive in pieces, so reading goes on to the line's end; it stops early when
    // the server exits or stays silent for ten seconds.
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        m_display = ":" + QString::fromLatin1(number);
}

XvfbServer::~XvfbServer()
{
    // The window manager goes first, as it is a client of the server.
    for (QProcess* process : {&m_windowManager, &m_server})
        stopProcess(*process, 3000);
}

QProcessEnvironment XvfbServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.remove("WAYLAND_DISPLAY");
    // The test program's main may have set this to offscreen; a Qt program inheriting it would not
    // appear on this display.
    env.remove("QT_QPA_PLATFORM");
    return env;
}

bool XvfbServer::startWindowManager()
{
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start("openbox", {"--sm-disable"});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // openbox announces itself by owning the WM_S0 selection; wait until it does.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // xprop prints a window id once the property is set on the root window.
        if (run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString XvfbServer::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A program that overruns is killed, and what it had printed by then is still returned.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
