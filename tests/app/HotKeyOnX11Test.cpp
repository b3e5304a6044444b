/*
 * Checks HotKey against a real X server: xdotool types the combination, and the tests wait until
 * the hot key's action has raised a counter. Where a combination has to be taken already, a second
 * xcb connection grabs it first, as another program would. The counters are captured by reference
 * and declared before their hot keys, so they outlive the actions that use them.
 */
#include "TestDisplay.h"

#include "app/HotKey.h"
#include "settings/Shortcut.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Key codes of the ANSI layout: 19 is the "2" key, 20 the "3" key.
constexpr quint32 keyTwo = 19;
constexpr quint32 keyThree = 20;
constexpr quint32 commandShift = HotKeyModifier::command | HotKeyModifier::shift;

// xdotool presses and releases the entire combination, so no modifier stays down for the next
// press.
void press(const QString& keys)
{
    testDisplay().run("xdotool", {"key", keys});
}

// A key grab has no reply, so the checked request is what brings back an error if the combination
// is taken. The grab belongs to `other` and lasts until that connection closes.
bool grabByAnotherClient(xcb_connection_t* other, quint8 keycode, quint16 mask)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, false, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}

struct Combination {
    quint32 modifiers;
    const char* keys;
};

TEST(HotKey, EachModifierMapsToItsKey)
{
    // HotKeyModifier::command stands for Ctrl here and HotKeyModifier::control for Super, so
    // command with shift is typed as "ctrl+shift+2".
    const Combination combinations[] = {
        {commandShift, "ctrl+shift+2"},
        {HotKeyModifier::command | HotKeyModifier::option, "ctrl+alt+2"},
        {HotKeyModifier::control | HotKeyModifier::shift, "super+shift+2"},
        {HotKeyModifier::command | HotKeyModifier::shift | HotKeyModifier::option | HotKeyModifier::control,
         "ctrl+shift+alt+super+2"},
    };
    for (const Combination& combination : combinations) {
        int presses = 0;
        // Lives for one round only, so its grab and its id 1 are free again for the next
        // combination.
        HotKey hotKey(keyTwo, combination.modifiers, 1, [&] { ++presses; });
        ASSERT_TRUE(hotKey.isRegistered()) << combination.keys;
        press(combination.keys);
        EXPECT_TRUE(runUntil([&] { return presses == 1; })) << combination.keys;
    }
}

TEST(HotKey, ActionRunsOnceOnTheMainThread)
{
    int presses = 0;
    bool onMainThread = false;
    HotKey hotKey(keyTwo, commandShift, 1, [&] {
        ++presses;
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(hotKey.isRegistered());
    press("ctrl+shift+2");
    ASSERT_TRUE(runUntil([&] { return presses == 1; }));
    EXPECT_TRUE(onMainThread);
    // runUntil stops at the first press; the extra time lets a surplus second run show up.
    runFor(300);
    EXPECT_EQ(presses, 1);
}

TEST(HotKey, TakenCombinationFailsButItsActionReplacesTheOldOne)
{
    xcb_connection_t* other = xcb_connect(testDisplay().display().toLocal8Bit().constData(), nullptr);
    // The grab takes X's own key code, 12, where HotKey is given 20 for the same key.
    ASSERT_TRUE(grabByAnotherClient(other, 12, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT)); // "3"

    int oldAction = 0;
    int newAction = 0;
    // Both share the id 5. The "3" press belongs to the other client; "2" is still grabbed for
    // `working`, but is expected to run the action given last for that id.
    HotKey working(keyTwo, commandShift, 5, [&] { ++oldAction; });
    HotKey taken(keyThree, commandShift, 5, [&] { ++newAction; });
    EXPECT_TRUE(working.isRegistered());
    EXPECT_FALSE(taken.isRegistered());

    press("ctrl+shift+3");
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return newAction == 1; }));
    EXPECT_EQ(oldAction, 0);
    xcb_disconnect(other);
}

TEST(HotKey, ReleasedCombinationRegistersAgainWithItsNewAction)
{
    int first = 0;
    int second = 0;
    auto hotKey = std::make_unique<HotKey>(keyTwo, commandShift, 1, [&] { ++first; });
    ASSERT_TRUE(hotKey->isRegistered());
    // Released first on purpose: assigning alone would build the new hot key while the old one
    // still held the combination.
    hotKey.reset();
    hotKey = std::make_unique<HotKey>(keyTwo, commandShift, 1, [&] { ++second; });
    ASSERT_TRUE(hotKey->isRegistered());
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return second == 1; }));
    EXPECT_EQ(first, 0);
}

TEST(HotKey, KeyWithoutAPhysicalKeyIsNotRegistered)
{
    HotKey hotKey(200, commandShift, 1, [] {});
    EXPECT_FALSE(hotKey.isRegistered());
}

}
