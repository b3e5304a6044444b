#pragma once

#include <QtGlobal>

#include <functional>

// One key combination grabbed on the X root window through Qt's own xcb connection, so its
// presses reach this process whichever window has the focus. The grab is checked with the
// server at once: a combination another client (or this process) already holds is refused.
// The NumLock and CapsLock variants are grabbed too, so the combination works with either on.
class X11KeyGrab {
public:
    // `keycode` is the X keycode, `modifiers` the X modifier mask (Shift, Control, Mod1, Mod4).
    // `pressed` runs inside the native event dispatch of every press.
    X11KeyGrab(quint8 keycode, quint16 modifiers, std::function<void()> pressed);
    ~X11KeyGrab();
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    bool isGrabbed() const { return m_isGrabbed; }

private:
    quint8 m_keycode;
    quint16 m_modifiers;
    std::function<void()> m_pressed;
    bool m_isGrabbed = false;

    friend class X11KeyGrabFilter;
};
