#pragma once

#include <QProcess>
#include <QString>

// A private D-Bus session bus for one test suite, pointed at by DBUS_SESSION_BUS_ADDRESS while
// the object lives, and on it, when asked, a gnome-keyring-daemon whose login keyring is
// unlocked with a known password. The keyring files go to the test's own XDG data folder.
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();

    bool isBusRunning() const { return !m_address.isEmpty(); }
    // (Re)starts the keyring daemon and waits until it answers on the bus.
    bool startKeyring();
    void stopKeyring();
    // Whether anything owns the Secret Service name on the bus.
    bool isServiceRunning() const;

    // Through secret-tool, the way another program would keep or read a secret.
    bool store(const QString& service, const QString& account, const QByteArray& secret) const;
    QByteArray lookup(const QString& service, const QString& account) const;
    bool lockLoginKeyring() const;

private:
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};
