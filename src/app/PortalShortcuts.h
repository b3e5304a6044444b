#pragma once

#include "app/HotKeys.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>

// The two capture shortcuts held by the desktop through the GlobalShortcuts portal, where a
// Wayland desktop offers it. The desktop has the last word on the keys (it may ask the user);
// ours are only its preferred triggers, so none counts as refused here.
class PortalShortcuts : public QObject, public HotKeys {
    Q_OBJECT
public:
    // Runs an action when the desktop reports its shortcut pressed, and `failed` when the
    // desktop would not open a session for them; from then on the desktop is not asked again.
    PortalShortcuts(Actions actions, std::function<void()> failed);
    ~PortalShortcuts() override;

    // Whether the desktop's portal has the GlobalShortcuts interface.
    static bool isOffered();

    // Hands a new combination to the desktop with a new session (the old one closed).
    QList<Shortcut> hold(const Shortcut& area, const Shortcut& full) override;
    void pause() override { m_paused = true; }

private slots:
    // The whole message: QtDBus does not match a slot that takes an object path.
    void handleActivated(const QDBusMessage& activated);

private:
    void openSession();
    void confirmBinding();
    void closeSession();

    Actions m_actions;
    std::function<void()> m_failed;
    bool m_hasFailed = false;
    QString m_session;
    bool m_isOpening = false;
    // The combination changed while the session was opening: it opens again once it has.
    bool m_isStale = false;
    bool m_hasBinding = false;
    bool m_paused = false;
    Shortcut m_area;
    Shortcut m_full;
};
