#pragma once

#include "settings/Shortcut.h"

#include <QByteArray>
#include <QString>

// A shortcut as the desktop's GlobalShortcuts portal is to match it: the modifiers, then the
// xkb name of the symbol the keyboard layout produces ("CTRL+at" for Ctrl+Shift+2 on a US
// layout). The desktop compares what its layout makes of a press, and Shift spent on producing
// a symbol is no longer a modifier of it; Shift with a letter stays one ("CTRL+SHIFT+A").
namespace LayoutTrigger {

// By the keymap in xkb's text form; an empty or unreadable one means the system's default
// layout. Empty for a key the program does not know or that the layout leaves without a symbol.
QString of(const Shortcut& shortcut, const QByteArray& keymap);

// By the keymap the Wayland compositor gives its clients; the system's default without one.
QString inSession(const Shortcut& shortcut);

}
