/*
 * Runs a dbus-daemon as a child process, reads the address it prints and connects to it under one
 * fixed name; that connection is dropped before the daemon is ended.
 */
#include "PrivateBus.h"

namespace {
const QString connectionName = QStringLiteral("private-bus");
}

PrivateBus::PrivateBus()
{
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!m_daemon.waitForStarted(5000))
        return;
    // The output may come in pieces; the newline marks the address as whole.
    while (!m_address.contains('\n') && m_daemon.waitForReadyRead(5000))
        m_address += m_daemon.readAllStandardOutput();
    m_address = m_address.trimmed();
}

PrivateBus::~PrivateBus()
{
    QDBusConnection::disconnectFromBus(connectionName);
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
}

QDBusConnection PrivateBus::connection() const
{
    return QDBusConnection::connectToBus(address(), connectionName);
}
