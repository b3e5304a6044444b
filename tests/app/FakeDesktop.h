#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>

// The desktop's services as a Wayland desktop offers them on the session bus, standing in for
// what Debian's desktops cannot be made to do on cue: the portal's GlobalShortcuts (in the
// manner of a chosen desktop) and Screenshot (which refuses), the permission store and the
// notification service. It answers from a thread of its own, so the program may block on it.
class FakeDesktop {
public:
    enum class Shortcuts {
        takenAtCreation, // KDE Plasma 5.27: CreateSession's "shortcuts" are registered at once
        boundOnRequest,  // the interface's way: BindShortcuts registers them
        failing,         // offered, but the backend is missing
    };
    struct Notice {
        QString title;
        QString body;
        int timeoutMs = 0;
    };

    explicit FakeDesktop(Shortcuts shortcuts, QStringList storedScreenshotAnswer = {});
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    bool isServing() const { return m_isServing; }

    // Preferred triggers by shortcut id, as the last session was given them.
    QVariantMap triggers() const;
    int sessionsCreated() const;
    int sessionsClosed() const;
    int listCalls() const;
    int bindCalls() const;
    // Whether the stored screenshot answer was removed.
    bool permissionDeleted() const;
    QList<Notice> notices() const;

    // The desktop reports a press of shortcut `id` of its last session. When this returns, the
    // program has had the report (whatever it made of it).
    void press(const QString& id);

private:
    class Service;
    QThread m_thread;
    template <typename Value>
    Value read(Value Service::*member) const;
    std::unique_ptr<Service> m_service;
    bool m_isServing = false;
};
