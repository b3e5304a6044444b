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
    // Runs `areaAction` / `fullAction` when the desktop reports the shortcut pressed.
    PortalShortcuts(std::function<void()> areaAction, std::function<void()> fullAction);

    // Whether the desktop's portal has the GlobalShortcuts interface.
    static bool isOffered();

    // Hands the shortcuts to the desktop, opening the session first if need be.
    void bind(const Shortcut& area, const Shortcut& full);
    // While paused, presses do nothing: the settings window is recording a shortcut.
    void setPaused(bool paused) { m_paused = paused; }

private slots:
    // The whole message: QtDBus does not match a slot that takes an object path.
    void handleActivated(const QDBusMessage& activated);

private:
    void sendBinding();

    std::function<void()> m_areaAction;
    std::function<void()> m_fullAction;
    QString m_session;
    bool m_isOpening = false;
    bool m_hasBound = false;
    bool m_paused = false;
    Shortcut m_area;
    Shortcut m_full;
};
