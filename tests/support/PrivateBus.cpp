#include "PrivateBus.h"

#include <QFile>

namespace {
const QString connectionName = QStringLiteral("private-bus");

// A session bus that starts no service of its own: the system's session configuration would
// start the real portal the moment a test's stand-in is away, and the stand-in could not take
// its name back.
const char* const configuration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

PrivateBus::PrivateBus()
{
    const QString configFile = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile config(configFile);
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration) < 0)
        return;
    config.close();
    m_daemon.start("dbus-daemon", {"--config-file=" + configFile, "--nofork", "--print-address=1"});
    if (!m_daemon.waitForStarted(5000))
        return;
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
