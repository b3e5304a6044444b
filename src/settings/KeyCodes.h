#pragma once

#include "settings/KeyTable.h"

#include <QtGlobal>
#include <Qt>
#include <optional>

class QKeyEvent;

// Key codes (Shortcut::keyCode) of the keys beyond KeyNames that the program handles.
namespace KeyCode {
inline constexpr quint32 returnKey = KeyTable::keyCodeNamed("Return");
inline constexpr quint32 tab = KeyTable::keyCodeNamed("Tab");
inline constexpr quint32 space = KeyTable::keyCodeNamed("Space");
inline constexpr quint32 deleteKey = KeyTable::keyCodeNamed("Backspace");
inline constexpr quint32 escape = KeyTable::keyCodeNamed("Esc");
inline constexpr quint32 forwardDelete = KeyTable::keyCodeNamed("Del");
inline constexpr quint32 leftArrow = KeyTable::keyCodeNamed("Left");
inline constexpr quint32 rightArrow = KeyTable::keyCodeNamed("Right");
inline constexpr quint32 downArrow = KeyTable::keyCodeNamed("Down");
inline constexpr quint32 upArrow = KeyTable::keyCodeNamed("Up");
}

// The one translation between key codes and modifier bits of a Shortcut and what Linux and Qt
// report: evdev codes, X11 keycodes (evdev + 8, also QKeyEvent::nativeScanCode() on X11 and
// Wayland), Qt::Key and the modifier encodings of Qt and X11, read from KeyTable. Any key outside
// that table has no code.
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

// X11 modifier masks: ControlMask, ShiftMask, Mod1Mask (Alt), Mod4Mask (Super).
quint16 x11ModifierMask(quint32 hotKeyBits);

}
