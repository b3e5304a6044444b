#include "settings/KeyCodes.h"
#include "settings/KeyNames.h"
#include "settings/Shortcut.h"

#include <QKeyEvent>
#include <QSet>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace {

// Listed by hand next to the keys that KeyNames names. A key found in both places would be walked
// twice and fail the collision check.
const quint32 extraKeys[] = {KeyCode::returnKey, KeyCode::tab,          KeyCode::deleteKey,
                             KeyCode::escape,    KeyCode::forwardDelete, KeyCode::leftArrow,
                             KeyCode::rightArrow, KeyCode::downArrow,    KeyCode::upArrow};

QList<quint32> coveredKeyCodes()
{
    QList<quint32> codes;
    // Starts at 0, which is a key like the others, and keeps the codes that have a name.
    for (quint32 code = 0; code < 256; ++code) {
        if (KeyNames::name(code))
            codes.append(code);
    }
    codes.append(QList<quint32>(std::begin(extraKeys), std::end(extraKeys)));
    return codes;
}

TEST(KeyCodes, EveryNamedAndEditingKeyMapsBothWaysWithoutCollisions)
{
    QSet<quint32> evdevSeen;
    QSet<int> qtSeen;
    for (quint32 code : coveredKeyCodes()) {
        const auto evdev = KeyCodes::evdevCode(code);
        const auto x11 = KeyCodes::x11Keycode(code);
        const auto qt = KeyCodes::qtKey(code);
        // All three are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(evdev && x11 && qt) << code;
        // X11 keycodes are evdev codes moved up by 8: KEY_A is 30, so its keycode is 38.
        EXPECT_EQ(*x11, *evdev + 8) << code;
        EXPECT_EQ(KeyCodes::fromEvdev(*evdev), code);
        EXPECT_EQ(KeyCodes::fromX11Keycode(*x11), code);
        EXPECT_EQ(KeyCodes::fromQtKey(*qt), code);
        // Looked up before the insert below, or each code would collide with itself.
        EXPECT_FALSE(evdevSeen.contains(*evdev)) << code;
        EXPECT_FALSE(qtSeen.contains(*qt)) << code;
        evdevSeen.insert(*evdev);
        qtSeen.insert(*qt);
    }
    // Nine keys come from extraKeys and 60 from the names. Adding or removing a named key means
    // changing this total.
    EXPECT_EQ(evdevSeen.size(), 69);
}

TEST(KeyCodes, PhysicalPositionsOfAnsiKeys)
{
    const struct {
        quint32 keyCode;
        quint32 evdev;
        Qt::Key qt;
    } cases[] = {
        {0, KEY_A, Qt::Key_A},
        {19, KEY_2, Qt::Key_2},
        {6, KEY_Z, Qt::Key_Z},
        {50, KEY_GRAVE, Qt::Key_QuoteLeft},
        {42, KEY_BACKSLASH, Qt::Key_Backslash},
        {122, KEY_F1, Qt::Key_F1},
        {111, KEY_F12, Qt::Key_F12},
        {KeyCode::deleteKey, KEY_BACKSPACE, Qt::Key_Backspace},
        {KeyCode::forwardDelete, KEY_DELETE, Qt::Key_Delete},
        {KeyCode::returnKey, KEY_ENTER, Qt::Key_Return},
        {KeyCode::upArrow, KEY_UP, Qt::Key_Up},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodes::evdevCode(c.keyCode), c.evdev) << c.keyCode;
        EXPECT_EQ(KeyCodes::qtKey(c.keyCode), c.qt) << c.keyCode;
    }
}

TEST(KeyCodes, KeysOutsideTheTableHaveNoCode)
{
    EXPECT_EQ(KeyCodes::evdevCode(10), std::nullopt);     // ISO section key
    EXPECT_EQ(KeyCodes::qtKey(105), std::nullopt);        // F13
    EXPECT_EQ(KeyCodes::fromEvdev(KEY_KP1), std::nullopt);
    EXPECT_EQ(KeyCodes::fromEvdev(KEY_LEFTCTRL), std::nullopt);
    // X11 numbering starts at 8, so 0 and 7 have no evdev code: 7 - 8 would be negative.
    EXPECT_EQ(KeyCodes::fromX11Keycode(0), std::nullopt);
    EXPECT_EQ(KeyCodes::fromX11Keycode(7), std::nullopt);
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_Control), std::nullopt);
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_Enter), std::nullopt); // keypad Enter
}

TEST(KeyCodes, ShiftedSymbolsFindTheirKey)
{
    // With Shift held, Qt can report the symbol instead of the base key. On a US layout @ is on
    // the 2 key, 19, and ~ on the grave key, 50. These entries work one way only: qtKey(19) still
    // gives Key_2.
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_Exclam), 18u);
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_At), 19u);
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_Question), 44u);
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_AsciiTilde), 50u);
    // Qt reports Shift+Tab as a key of its own.
    EXPECT_EQ(KeyCodes::fromQtKey(Qt::Key_Backtab), KeyCode::tab);
}

TEST(KeyCodes, KeyEventPrefersScanCodeOverLayoutKey)
{
    // A Cyrillic layout reports another Qt::Key for the physical "A" key; the scan code decides.
    const QKeyEvent cyrillicA(QEvent::KeyPress, Qt::Key(0x0444), Qt::ControlModifier,
                              KEY_A + 8, 0, 0, QString::fromUtf8("ф"));
    // The event's fourth argument is the native scan code in X11 numbering, hence the + 8. The
    // expected 0u is the A key, not a failed lookup.
    EXPECT_EQ(KeyCodes::fromKeyEvent(cyrillicA), 0u);

    // A keypad digit has its own scan code and is not the "1" key, whatever its Qt::Key says.
    const QKeyEvent keypadOne(QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, KEY_KP1 + 8, 0, 0);
    // A scan code without an entry ends the search. Going on to the Qt key would wrongly give the
    // "1" key.
    EXPECT_EQ(KeyCodes::fromKeyEvent(keypadOne), std::nullopt);

    // This constructor leaves the scan code at 0, so here the Qt key decides.
    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(KeyCodes::fromKeyEvent(synthetic), 19u);
}

TEST(KeyCodes, ModifiersMapBothWays)
{
    const struct {
        quint32 bits;
        Qt::KeyboardModifiers qt;
        quint16 x11;
    } cases[] = {
        {HotKeyModifier::command, Qt::ControlModifier, 4},
        {HotKeyModifier::shift, Qt::ShiftModifier, 1},
        {HotKeyModifier::option, Qt::AltModifier, 8},
        {HotKeyModifier::control, Qt::MetaModifier, 64},
        {0x300, Qt::ControlModifier | Qt::ShiftModifier, 5},
        {0x1B00, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, 77},
        {0, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodes::qtModifiers(c.bits), c.qt) << c.bits;
        EXPECT_EQ(KeyCodes::hotKeyModifiers(c.qt), c.bits) << c.bits;
        EXPECT_EQ(KeyCodes::x11ModifierMask(c.bits), c.x11) << c.bits;
    }
    // Keypad flags are no part of a shortcut.
    EXPECT_EQ(KeyCodes::hotKeyModifiers(Qt::ControlModifier | Qt::KeypadModifier), 0x100u);
    EXPECT_EQ(KeyCodes::qtModifiers(0x400 | 0x100), Qt::ControlModifier);
}

}
