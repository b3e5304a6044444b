/*
 * Runs a session bus and a keyring daemon as child processes and talks to them through
 * command-line tools. The constructor has to read the bus address before anything else works,
 * since the daemon and the tools find the bus through the environment variable it sets. Starting
 * the keyring polls the bus for the service name, stopping it waits for that name to go, and the
 * destructor takes the daemon down before the bus.
 */
#include "PrivateKeyring.h"

#include <QDeadlineTimer>
#include <QThread>
#include <optional>

namespace {

// The program's standard output when it ends with status 0.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    process.write(input);
    // Closing the channel gives the tool its end of input; secret-tool store reads the secret up
    // to that point.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

}

PrivateKeyring::PrivateKeyring()
{
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!m_bus.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(5000);
    // Output may arrive in pieces, so each wait gets only what is left of the 5 seconds. With no
    // output at all the address stays empty and isBusRunning() gives false.
    while (!m_bus.canReadLine() && !deadline.hasExpired())
        m_bus.waitForReadyRead(int(deadline.remainingTime()));
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (!m_address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateKeyring::~PrivateKeyring()
{
    stopKeyring();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        if (!m_bus.waitForFinished(5000)) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }
}

bool PrivateKeyring::startKeyring()
{
    stopKeyring();
    if (!isBusRunning())
        return false;
    m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(5000))
        return false;
    m_keyring.write("test-keyring-password");
    m_keyring.waitForBytesWritten(5000); // no event loop runs here to flush it later
    m_keyring.closeWriteChannel();
    QDeadlineTimer deadline(10000);
    // A started process may not have claimed its name yet, so readiness is judged on the bus. An
    // early exit of the daemon ends the wait at once.
    while (!isServiceRunning()) {
        if (deadline.hasExpired() || m_keyring.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void PrivateKeyring::stopKeyring()
{
    if (m_keyring.state() == QProcess::NotRunning)
        return;
    m_keyring.terminate();
    if (!m_keyring.waitForFinished(5000)) {
        m_keyring.kill();
        m_keyring.waitForFinished();
    }
    // The bus may still list the name just after the process ends; waiting keeps a restart from
    // taking the old owner for the new daemon.
    QDeadlineTimer deadline(5000);
    while (isServiceRunning() && !deadline.hasExpired())
        QThread::msleep(20);
}

bool PrivateKeyring::isServiceRunning() const
{
    const auto reply = runTool(
        "dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
    return reply && reply->contains("boolean true");
}

bool PrivateKeyring::store(const QString& service, const QString& account, const QByteArray& secret) const
{
    return runTool("secret-tool", {"store", "--label=Tavelin test", "service", service, "account", account},
                   secret)
        .has_value();
}

QByteArray PrivateKeyring::lookup(const QString& service, const QString& account) const
{
    // A failed lookup and an empty secret look the same to the caller.
    return runTool("secret-tool", {"lookup", "service", service, "account", account}).value_or(QByteArray());
}

bool PrivateKeyring::lockLoginKeyring() const
{
    return runTool("gdbus", {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                             "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                             "['/org/freedesktop/secrets/collection/login']"})
        .has_value();
}
