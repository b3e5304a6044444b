#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A session bus of the test's own, which starts no service: for portals that stand in where the
// real one cannot be made to behave as a test needs, or for programs that find each other on
// it; ended with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    QString address() const { return QString::fromLocal8Bit(m_address); }
    // The test's own connection to it.
    QDBusConnection connection() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QByteArray m_address;
};
