#include "settings/KeyCodes.h"

#include "settings/Shortcut.h"

#include <QKeyEvent>
#include <array>
#include <linux/input-event-codes.h>

namespace KeyCodes {
namespace {

struct KeyRow {
    quint32 keyCode;
    quint32 evdev;
    Qt::Key qt;
};

constexpr auto keys = std::to_array<KeyRow>({
    {0, KEY_A, Qt::Key_A},
    {1, KEY_S, Qt::Key_S},
    {2, KEY_D, Qt::Key_D},
    {3, KEY_F, Qt::Key_F},
    {4, KEY_H, Qt::Key_H},
    {5, KEY_G, Qt::Key_G},
    {6, KEY_Z, Qt::Key_Z},
    {7, KEY_X, Qt::Key_X},
    {8, KEY_C, Qt::Key_C},
    {9, KEY_V, Qt::Key_V},
    {11, KEY_B, Qt::Key_B},
    {12, KEY_Q, Qt::Key_Q},
    {13, KEY_W, Qt::Key_W},
    {14, KEY_E, Qt::Key_E},
    {15, KEY_R, Qt::Key_R},
    {16, KEY_Y, Qt::Key_Y},
    {17, KEY_T, Qt::Key_T},
    {18, KEY_1, Qt::Key_1},
    {19, KEY_2, Qt::Key_2},
    {20, KEY_3, Qt::Key_3},
    {21, KEY_4, Qt::Key_4},
    {22, KEY_6, Qt::Key_6},
    {23, KEY_5, Qt::Key_5},
    {24, KEY_EQUAL, Qt::Key_Equal},
    {25, KEY_9, Qt::Key_9},
    {26, KEY_7, Qt::Key_7},
    {27, KEY_MINUS, Qt::Key_Minus},
    {28, KEY_8, Qt::Key_8},
    {29, KEY_0, Qt::Key_0},
    {30, KEY_RIGHTBRACE, Qt::Key_BracketRight},
    {31, KEY_O, Qt::Key_O},
    {32, KEY_U, Qt::Key_U},
    {33, KEY_LEFTBRACE, Qt::Key_BracketLeft},
    {34, KEY_I, Qt::Key_I},
    {35, KEY_P, Qt::Key_P},
    {KeyCode::returnKey, KEY_ENTER, Qt::Key_Return},
    {37, KEY_L, Qt::Key_L},
    {38, KEY_J, Qt::Key_J},
    {39, KEY_APOSTROPHE, Qt::Key_Apostrophe},
    {40, KEY_K, Qt::Key_K},
    {41, KEY_SEMICOLON, Qt::Key_Semicolon},
    {42, KEY_BACKSLASH, Qt::Key_Backslash},
    {43, KEY_COMMA, Qt::Key_Comma},
    {44, KEY_SLASH, Qt::Key_Slash},
    {45, KEY_N, Qt::Key_N},
    {46, KEY_M, Qt::Key_M},
    {47, KEY_DOT, Qt::Key_Period},
    {KeyCode::tab, KEY_TAB, Qt::Key_Tab},
    {KeyCode::space, KEY_SPACE, Qt::Key_Space},
    {50, KEY_GRAVE, Qt::Key_QuoteLeft},
    {KeyCode::deleteKey, KEY_BACKSPACE, Qt::Key_Backspace},
    {KeyCode::escape, KEY_ESC, Qt::Key_Escape},
    {96, KEY_F5, Qt::Key_F5},
    {97, KEY_F6, Qt::Key_F6},
    {98, KEY_F7, Qt::Key_F7},
    {99, KEY_F3, Qt::Key_F3},
    {100, KEY_F8, Qt::Key_F8},
    {101, KEY_F9, Qt::Key_F9},
    {103, KEY_F11, Qt::Key_F11},
    {109, KEY_F10, Qt::Key_F10},
    {111, KEY_F12, Qt::Key_F12},
    {KeyCode::forwardDelete, KEY_DELETE, Qt::Key_Delete},
    {118, KEY_F4, Qt::Key_F4},
    {120, KEY_F2, Qt::Key_F2},
    {122, KEY_F1, Qt::Key_F1},
    {KeyCode::leftArrow, KEY_LEFT, Qt::Key_Left},
    {KeyCode::rightArrow, KEY_RIGHT, Qt::Key_Right},
    {KeyCode::downArrow, KEY_DOWN, Qt::Key_Down},
    {KeyCode::upArrow, KEY_UP, Qt::Key_Up},
});

// What Qt reports for a key pressed with Shift on a US layout, and the key it belongs to.
constexpr auto shiftedKeys = std::to_array<std::pair<Qt::Key, Qt::Key>>({
    {Qt::Key_Exclam, Qt::Key_1},        {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},       {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},     {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},     {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_Colon, Qt::Key_Semicolon}, {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Less, Qt::Key_Comma},      {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},  {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, {Qt::Key_Backtab, Qt::Key_Tab},
});

struct ModifierRow {
    quint32 hotKeyBit;
    Qt::KeyboardModifier qt;
    quint16 x11Mask;
};

constexpr auto modifiers = std::to_array<ModifierRow>({
    {HotKeyModifier::command, Qt::ControlModifier, 4}, // ControlMask
    {HotKeyModifier::shift, Qt::ShiftModifier, 1},     // ShiftMask
    {HotKeyModifier::option, Qt::AltModifier, 8},      // Mod1Mask
    {HotKeyModifier::control, Qt::MetaModifier, 64},   // Mod4Mask
});

// X11 numbers keys from 8: keycode = evdev code + 8.
constexpr quint32 x11KeycodeOffset = 8;

template <typename Match>
const KeyRow* findRow(Match match)
{
    for (const KeyRow& row : keys) {
        if (match(row))
            return &row;
    }
    return nullptr;
}

}

std::optional<quint32> fromEvdev(quint32 evdevCode)
{
    if (const KeyRow* row = findRow([&](const KeyRow& r) { return r.evdev == evdevCode; }))
        return row->keyCode;
    return std::nullopt;
}

std::optional<quint32> evdevCode(quint32 keyCode)
{
    if (const KeyRow* row = findRow([&](const KeyRow& r) { return r.keyCode == keyCode; }))
        return row->evdev;
    return std::nullopt;
}

std::optional<quint32> fromX11Keycode(quint32 x11Keycode)
{
    if (x11Keycode < x11KeycodeOffset)
        return std::nullopt;
    return fromEvdev(x11Keycode - x11KeycodeOffset);
}

std::optional<quint32> x11Keycode(quint32 keyCode)
{
    if (const std::optional<quint32> evdev = evdevCode(keyCode))
        return *evdev + x11KeycodeOffset;
    return std::nullopt;
}

std::optional<quint32> fromQtKey(int qtKey)
{
    for (const auto& [shifted, unshifted] : shiftedKeys) {
        if (shifted == qtKey) {
            qtKey = unshifted;
            break;
        }
    }
    if (const KeyRow* row = findRow([&](const KeyRow& r) { return r.qt == qtKey; }))
        return row->keyCode;
    return std::nullopt;
}

std::optional<Qt::Key> qtKey(quint32 keyCode)
{
    if (const KeyRow* row = findRow([&](const KeyRow& r) { return r.keyCode == keyCode; }))
        return row->qt;
    return std::nullopt;
}

std::optional<quint32> fromKeyEvent(const QKeyEvent& event)
{
    if (event.nativeScanCode() != 0)
        return fromX11Keycode(event.nativeScanCode());
    return fromQtKey(event.key());
}

Qt::KeyboardModifiers qtModifiers(quint32 hotKeyBits)
{
    Qt::KeyboardModifiers result;
    for (const ModifierRow& row : modifiers) {
        if (hotKeyBits & row.hotKeyBit)
            result |= row.qt;
    }
    return result;
}

quint32 hotKeyModifiers(Qt::KeyboardModifiers qt)
{
    quint32 bits = 0;
    for (const ModifierRow& row : modifiers) {
        if (qt.testFlag(row.qt))
            bits |= row.hotKeyBit;
    }
    return bits;
}

quint16 x11ModifierMask(quint32 hotKeyBits)
{
    quint16 mask = 0;
    for (const ModifierRow& row : modifiers) {
        if (hotKeyBits & row.hotKeyBit)
            mask |= row.x11Mask;
    }
    return mask;
}

quint32 hotKeyModifiersFromX11(quint16 state)
{
    quint32 bits = 0;
    for (const ModifierRow& row : modifiers) {
        if (state & row.x11Mask)
            bits |= row.hotKeyBit;
    }
    return bits;
}

}
