#pragma once

#include <QtGlobal>
#include <Qt>
#include <optional>

class QKeyEvent;

// Key codes (Shortcut::keyCode) of the keys beyond KeyNames that the program handles. Key codes
// are positions on an ANSI keyboard, independent of the input layout: 0 is the key that bears
// "A" on a US keyboard.
namespace KeyCode {
inline constexpr quint32 returnKey = 36;
inline constexpr quint32 tab = 48;
inline constexpr quint32 space = 49;
inline constexpr quint32 deleteKey = 51; // Backspace
inline constexpr quint32 escape = 53;
inline constexpr quint32 forwardDelete = 117;
inline constexpr quint32 leftArrow = 123;
inline constexpr quint32 rightArrow = 124;
inline constexpr quint32 downArrow = 125;
inline constexpr quint32 upArrow = 126;
}

// The one translation between key codes and modifier bits of a Shortcut and what Linux and Qt
// report: evdev codes, X11 keycodes (evdev + 8, also QKeyEvent::nativeScanCode() on X11 and
// Wayland), Qt::Key and the modifier encodings of Qt and X11. It covers every key of KeyNames
// plus Return, Tab, Delete, Escape, Forward Delete and the four arrows; any other key has no code.
namespace KeyCodes {

std::optional<quint32> fromEvdev(quint32 evdevCode);
std::optional<quint32> evdevCode(quint32 keyCode);

std::optional<quint32> fromX11Keycode(quint32 x11Keycode);
std::optional<quint32> x11Keycode(quint32 keyCode);

// Besides the unshifted key, the shifted symbols of a US layout (Qt::Key_Exclam → the "1" key,
// Qt::Key_Backtab → Tab) find their key.
std::optional<quint32> fromQtKey(int qtKey);
std::optional<Qt::Key> qtKey(quint32 keyCode);

// The physical key by its scan code; only an event without one (synthetic or offscreen) falls
// back to its Qt::Key.
std::optional<quint32> fromKeyEvent(const QKeyEvent& event);

// command = Ctrl, shift = Shift, option = Alt, control = Super (Qt::MetaModifier), both ways.
// Bits and flags outside the four are ignored.
Qt::KeyboardModifiers qtModifiers(quint32 hotKeyBits);
quint32 hotKeyModifiers(Qt::KeyboardModifiers modifiers);

// X11 modifier masks: ControlMask, ShiftMask, Mod1Mask (Alt), Mod4Mask (Super). Lock and the
// other Mod masks (NumLock, …) are ignored when reading a state.
quint16 x11ModifierMask(quint32 hotKeyBits);
quint32 hotKeyModifiersFromX11(quint16 state);

}
