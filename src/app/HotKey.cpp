#include "app/HotKey.h"

#include "app/X11KeyGrab.h"
#include "settings/KeyCodes.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <optional>
#include <utility>

namespace {

std::map<quint32, std::function<void()>>& handlers()
{
    static std::map<quint32, std::function<void()>> byId;
    return byId;
}

// Looked up when the queued call runs, so a press always reaches the action now in place.
void runHandler(quint32 id)
{
    const auto found = handlers().find(id);
    if (found == handlers().end())
        return;
    // A copy: the action may register hot keys again and replace its own entry.
    const std::function<void()> handler = found->second;
    if (handler)
        handler();
}

}

HotKey::HotKey(quint32 keyCode, quint32 modifiers, quint32 id, std::function<void()> handler)
{
    handlers()[id] = std::move(handler);
    const std::optional<quint32> keycode = KeyCodes::x11Keycode(keyCode);
    if (!keycode || *keycode > 255)
        return;
    m_grab = std::make_unique<X11KeyGrab>(quint8(*keycode), KeyCodes::x11ModifierMask(modifiers), [id] {
        QMetaObject::invokeMethod(qApp, [id] { runHandler(id); }, Qt::QueuedConnection);
    });
}

HotKey::~HotKey() = default;

bool HotKey::isRegistered() const
{
    return m_grab && m_grab->isGrabbed();
}
