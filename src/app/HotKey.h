#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class X11KeyGrab;

// One system-wide keyboard shortcut. Its action runs on the main thread, queued after the
// key press has been dispatched, whichever application is in front. Letting go of the object
// releases the shortcut.
class HotKey {
public:
    // `keyCode` and `modifiers` as a Shortcut stores them; `id` names the action, which
    // replaces any earlier action of that id whether or not the registration succeeds.
    HotKey(quint32 keyCode, quint32 modifiers, quint32 id, std::function<void()> handler);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    // False when the combination is taken, the key has no physical key, or there is no X11
    // display (a Wayland session).
    bool isRegistered() const;

private:
    std::unique_ptr<X11KeyGrab> m_grab;
};
