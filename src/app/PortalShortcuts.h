#pragma once

#include "settings/Shortcut.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>

// The two capture shortcuts held by the desktop through the GlobalShortcuts portal, where a
// Wayland desktop offers it. The desktop has the last word on the keys (it may ask the user);
// ours are only its preferred triggers.
class PortalShortcuts : public QObject {
    Q_OBJECT
public:
    // Runs `areaAction` / `fullAction` when the desktop reports the shortcut pressed, and
    // `failed` when the desktop would not open a session for them.
    PortalShortcuts(std::function<void()> areaAction, std::function<void()> fullAction, std::function<void()> failed);
    ~PortalShortcuts() override;

    // Whether the desktop's portal has the GlobalShortcuts interface.
    static bool isOffered();

    // Hands the shortcuts to the desktop with a new session (the old one closed).
    void bind(const Shortcut& area, const Shortcut& full);
    // While paused, presses do nothing: the settings window is recording a shortcut.
    void setPaused(bool paused) { m_paused = paused; }

private slots:
    // The whole message: QtDBus does not match a slot that takes an object path.
    void handleActivated(const QDBusMessage& activated);

private:
    void openSession();
    void confirmBinding();
    void closeSession();

    std::function<void()> m_areaAction;
    std::function<void()> m_fullAction;
    std::function<void()> m_failed;
    QString m_session;
    bool m_isOpening = false;
    // The combination changed while the session was opening: it opens again once it has.
    bool m_isStale = false;
    bool m_hasBinding = false;
    bool m_paused = false;
    Shortcut m_area;
    Shortcut m_full;
};
