#pragma once

#include "settings/KeyTable.h"
#include "settings/Shortcut.h"

// The editor's Ctrl commands, read by the window's keyboard map and shown in the toolbar's tips.
namespace EditorKeys {
inline constexpr Shortcut save{KeyTable::keyCodeNamed("S"), HotKeyModifier::command};
inline constexpr Shortcut undo{KeyTable::keyCodeNamed("Z"), HotKeyModifier::command};
inline constexpr Shortcut copy{KeyTable::keyCodeNamed("C"), HotKeyModifier::command};
inline constexpr Shortcut close{KeyTable::keyCodeNamed("W"), HotKeyModifier::command};
inline constexpr Shortcut link{KeyTable::keyCodeNamed("L"), HotKeyModifier::command};
}
