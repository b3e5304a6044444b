/*
 * Translates a shortcut's key codes and modifier bits to and from the numbering of Linux, X11 and
 * Qt. Keys are found by scanning the rows of KeyTable, and X11 keycodes take a detour through
 * evdev codes, so a key added to that table is known to every direction at once. Modifiers are
 * translated bit by bit from a second table. The functions keep no state.
 */
#include "settings/KeyCodes.h"

#include <QKeyEvent>
#include <array>

namespace KeyCodes {
namespace {

using KeyTable::KeyRow;
using KeyTable::ModifierRow;
using KeyTable::keys;
using KeyTable::modifiers;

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

// X11 numbers keys from 8: keycode = evdev code + 8.
constexpr quint32 x11KeycodeOffset = 8;

// Returns the first row that matches, or null. The rows are compile-time constants, so the pointer
// stays valid for the whole run.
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

// Key code 0 is the "A" key, so callers must test whether there is a result, not whether it is
// nonzero.
std::optional<quint32> fromEvdev(quint32 evdevCode)
{
    if (const KeyRow* row = findRow([&](const KeyRow& r) { return r.evdev == evdevCode; }))
        return row->keyCode;
    return std::nullopt;
}

std::optional<quint32> evdevCode(quint32 keyCode)
{
    if (const KeyRow* row = KeyTable::findByKeyCode(keyCode))
        return row->evdev;
    return std::nullopt;
}

std::optional<quint32> fromX11Keycode(quint32 x11Keycode)
{
    // The numbers are unsigned: 7 - 8 would wrap round to 4294967295.
    if (x11Keycode < x11KeycodeOffset)
        return std::nullopt;
    return fromEvdev(x11Keycode - x11KeycodeOffset);
}

std::optional<quint32> x11Keycode(quint32 keyCode)
{
    // For "A" the evdev code is 30, which gives X11 keycode 38.
    if (const std::optional<quint32> evdev = evdevCode(keyCode))
        return *evdev + x11KeycodeOffset;
    return std::nullopt;
}

std::optional<quint32> fromQtKey(int qtKey)
{
    // A shifted symbol is first replaced by its base key: Key_Exclam becomes Key_1, whose row
    // gives key code 18. Other keys go on to the table unchanged.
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
    if (const KeyRow* row = KeyTable::findByKeyCode(keyCode))
        return row->qt;
    return std::nullopt;
}

std::optional<quint32> fromKeyEvent(const QKeyEvent& event)
{
    // A scan code settles the matter: if its key is not in the table the answer is none, with no
    // second try by Qt::Key, whose value depends on the keyboard layout.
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

// The masks are single bits, so they combine by OR: Ctrl and Shift give 4 | 1 = 5. Caps Lock and
// Num Lock have no row and never appear in the result.
quint16 x11ModifierMask(quint32 hotKeyBits)
{
    quint16 mask = 0;
    for (const ModifierRow& row : modifiers) {
        if (hotKeyBits & row.hotKeyBit)
            mask |= row.x11Mask;
    }
    return mask;
}

}
