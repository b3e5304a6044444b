#pragma once

#include "settings/Shortcut.h"

#include <QtGlobal>
#include <Qt>
#include <array>
#include <linux/input-event-codes.h>
#include <string_view>

// Everything the program knows about a key, one row per key: its key code (Shortcut::keyCode,
// the position on an ANSI keyboard, 0 = the "A" key), the name it is shown with, the Linux
// physical key (evdev code) and the Qt key. Only recordable keys may be part of a shortcut;
// the others are here because the program handles them (editor keys, Escape in the recorder).
namespace KeyTable {

struct KeyRow {
    quint32 keyCode;
    std::string_view name; // as Linux desktops write it: "A", "2", "F5", "Space", "Return"
    quint32 evdev;
    Qt::Key qt;
    bool recordable;
};

inline constexpr auto keys = std::to_array<KeyRow>({
    {0, "A", KEY_A, Qt::Key_A, true},
    {1, "S", KEY_S, Qt::Key_S, true},
    {2, "D", KEY_D, Qt::Key_D, true},
    {3, "F", KEY_F, Qt::Key_F, true},
    {4, "H", KEY_H, Qt::Key_H, true},
    {5, "G", KEY_G, Qt::Key_G, true},
    {6, "Z", KEY_Z, Qt::Key_Z, true},
    {7, "X", KEY_X, Qt::Key_X, true},
    {8, "C", KEY_C, Qt::Key_C, true},
    {9, "V", KEY_V, Qt::Key_V, true},
    {11, "B", KEY_B, Qt::Key_B, true},
    {12, "Q", KEY_Q, Qt::Key_Q, true},
    {13, "W", KEY_W, Qt::Key_W, true},
    {14, "E", KEY_E, Qt::Key_E, true},
    {15, "R", KEY_R, Qt::Key_R, true},
    {16, "Y", KEY_Y, Qt::Key_Y, true},
    {17, "T", KEY_T, Qt::Key_T, true},
    {18, "1", KEY_1, Qt::Key_1, true},
    {19, "2", KEY_2, Qt::Key_2, true},
    {20, "3", KEY_3, Qt::Key_3, true},
    {21, "4", KEY_4, Qt::Key_4, true},
    {22, "6", KEY_6, Qt::Key_6, true},
    {23, "5", KEY_5, Qt::Key_5, true},
    {24, "=", KEY_EQUAL, Qt::Key_Equal, true},
    {25, "9", KEY_9, Qt::Key_9, true},
    {26, "7", KEY_7, Qt::Key_7, true},
    {27, "-", KEY_MINUS, Qt::Key_Minus, true},
    {28, "8", KEY_8, Qt::Key_8, true},
    {29, "0", KEY_0, Qt::Key_0, true},
    {30, "]", KEY_RIGHTBRACE, Qt::Key_BracketRight, true},
    {31, "O", KEY_O, Qt::Key_O, true},
    {32, "U", KEY_U, Qt::Key_U, true},
    {33, "[", KEY_LEFTBRACE, Qt::Key_BracketLeft, true},
    {34, "I", KEY_I, Qt::Key_I, true},
    {35, "P", KEY_P, Qt::Key_P, true},
    {36, "Return", KEY_ENTER, Qt::Key_Return, false},
    {37, "L", KEY_L, Qt::Key_L, true},
    {38, "J", KEY_J, Qt::Key_J, true},
    {39, "'", KEY_APOSTROPHE, Qt::Key_Apostrophe, true},
    {40, "K", KEY_K, Qt::Key_K, true},
    {41, ";", KEY_SEMICOLON, Qt::Key_Semicolon, true},
    {42, "\\", KEY_BACKSLASH, Qt::Key_Backslash, true},
    {43, ",", KEY_COMMA, Qt::Key_Comma, true},
    {44, "/", KEY_SLASH, Qt::Key_Slash, true},
    {45, "N", KEY_N, Qt::Key_N, true},
    {46, "M", KEY_M, Qt::Key_M, true},
    {47, ".", KEY_DOT, Qt::Key_Period, true},
    {48, "Tab", KEY_TAB, Qt::Key_Tab, false},
    {49, "Space", KEY_SPACE, Qt::Key_Space, true},
    {50, "`", KEY_GRAVE, Qt::Key_QuoteLeft, true},
    {51, "Backspace", KEY_BACKSPACE, Qt::Key_Backspace, false},
    {53, "Esc", KEY_ESC, Qt::Key_Escape, false},
    {96, "F5", KEY_F5, Qt::Key_F5, true},
    {97, "F6", KEY_F6, Qt::Key_F6, true},
    {98, "F7", KEY_F7, Qt::Key_F7, true},
    {99, "F3", KEY_F3, Qt::Key_F3, true},
    {100, "F8", KEY_F8, Qt::Key_F8, true},
    {101, "F9", KEY_F9, Qt::Key_F9, true},
    {103, "F11", KEY_F11, Qt::Key_F11, true},
    {109, "F10", KEY_F10, Qt::Key_F10, true},
    {111, "F12", KEY_F12, Qt::Key_F12, true},
    {117, "Del", KEY_DELETE, Qt::Key_Delete, false},
    {118, "F4", KEY_F4, Qt::Key_F4, true},
    {120, "F2", KEY_F2, Qt::Key_F2, true},
    {122, "F1", KEY_F1, Qt::Key_F1, true},
    {123, "Left", KEY_LEFT, Qt::Key_Left, false},
    {124, "Right", KEY_RIGHT, Qt::Key_Right, false},
    {125, "Down", KEY_DOWN, Qt::Key_Down, false},
    {126, "Up", KEY_UP, Qt::Key_Up, false},
});

// The key code of the key named `name`; a name not in the table does not compile.
consteval quint32 keyCodeNamed(std::string_view name)
{
    for (const KeyRow& row : keys) {
        if (row.name == name)
            return row.keyCode;
    }
    throw "no key of that name";
}

constexpr const KeyRow* findByKeyCode(quint32 keyCode)
{
    for (const KeyRow& row : keys) {
        if (row.keyCode == keyCode)
            return &row;
    }
    return nullptr;
}

// The four modifiers in every encoding that meets here, in the order a shortcut shows them.
struct ModifierRow {
    quint32 hotKeyBit;    // stored in Shortcut::modifiers
    Qt::KeyboardModifier qt;
    quint16 x11Mask;
    std::string_view name;
};

inline constexpr auto modifiers = std::to_array<ModifierRow>({
    {HotKeyModifier::command, Qt::ControlModifier, 4, "Ctrl"}, // ControlMask
    {HotKeyModifier::option, Qt::AltModifier, 8, "Alt"},        // Mod1Mask
    {HotKeyModifier::shift, Qt::ShiftModifier, 1, "Shift"},      // ShiftMask
    {HotKeyModifier::control, Qt::MetaModifier, 64, "Super"},  // Mod4Mask
});

}
