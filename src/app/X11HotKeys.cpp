/*
 * Replaces the held hot keys with a new pair, each tied to its capture action, and returns the
 * shortcuts that could not be registered.
 */
#include "app/X11HotKeys.h"

namespace {

constexpr quint32 areaHotKeyId = 1;
constexpr quint32 fullHotKeyId = 2;

}

X11HotKeys::X11HotKeys(Actions actions) : m_actions(std::move(actions)) {}

QList<Shortcut> X11HotKeys::hold(const Shortcut& area, const Shortcut& full)
{
    // The old hot keys go first, or an unchanged combination would clash with its own earlier
    // grab.
    m_held.clear();
    const struct {
        quint32 id;
        const Shortcut& shortcut;
        const std::function<void()>& action;
    } table[] = {
        {areaHotKeyId, area, m_actions.area},
        {fullHotKeyId, full, m_actions.full},
    };
    QList<Shortcut> refused;
    // Each is tried separately, so one refusal leaves the other working.
    for (const auto& entry : table) {
        auto hotKey = std::make_unique<HotKey>(entry.shortcut.keyCode, entry.shortcut.modifiers, entry.id, entry.action);
        if (hotKey->isRegistered())
            m_held.push_back(std::move(hotKey));
        else
            refused.append(entry.shortcut);
    }
    return refused;
}

void X11HotKeys::pause()
{
    m_held.clear();
}
