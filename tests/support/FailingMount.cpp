#include "support/FailingMount.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

FailingMount::FailingMount()
{
    m_server.setProgram(QStringLiteral(TAVELIN_FAILING_MOUNT));
    m_server.setArguments({m_point.path()});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    if (!m_server.waitForStarted())
        return;
    // Mounted once the served files show; a server that cannot mount ends.
    const QDeadlineTimer patience(10000);
    while (!patience.hasExpired() && m_server.state() == QProcess::Running) {
        if (QFileInfo::exists(brokenFile())) {
            m_mounted = true;
            return;
        }
        QThread::msleep(20);
    }
}

FailingMount::~FailingMount()
{
    // The server's end aborts its connection, so a read still waiting fails with ENOTCONN. Killed:
    // asked to end, it would wait for its hung read to return.
    m_server.kill();
    m_server.waitForFinished();
    QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), m_point.path()});
}
