/*
 * Sends key presses with xdotool and counts how often a grab's callback runs, or checks who may
 * hold the combination. Tests wait with runUntil for an expected count, and with runFor to let an
 * unwanted call show. OtherClient has its own connection, which the server treats as a separate
 * client. The display is shared, so each test must leave no lock on and no grab held.
 */
#include "TestDisplay.h"

#include "app/X11KeyGrab.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// On Xvfb's default keymap keycode 11 is the "2" key.
constexpr quint8 keyTwo = 11;
constexpr quint16 controlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

void press(const QString& keys)
{
    testDisplay().run("xdotool", {"key", keys});
}

// Another X client on the same server, as a different program would be.
class OtherClient {
public:
    OtherClient() : m_x(xcb_connect(testDisplay().display().toLocal8Bit().constData(), nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_x); }

    // The checked request waits for the server's answer: no error means the grab is held, while a
    // combination another client holds gives an error.
    bool grab(quint8 keycode, quint16 modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            m_x, xcb_grab_key_checked(m_x, false, root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root; }
    xcb_connection_t* m_x;
};

TEST(X11KeyGrab, PressRunsTheActionOncePerPress)
{
    int presses = 0;
    X11KeyGrab grab(keyTwo, controlShift, [&] { ++presses; });
    ASSERT_TRUE(grab.isGrabbed());
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return presses == 1; }));
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return presses == 2; }));
    runFor(300);
    EXPECT_EQ(presses, 2);
}

// The server repeats a held key after its repeat delay (660 ms on Xvfb) as release/press
// pairs; a hold of twice that delay repeats dozens of times.
TEST(X11KeyGrab, HeldCombinationRunsTheActionOnce)
{
    int presses = 0;
    X11KeyGrab grab(keyTwo, controlShift, [&] { ++presses; });
    ASSERT_TRUE(grab.isGrabbed());
    testDisplay().run("xdotool", {"keydown", "ctrl+shift+2"});
    // Repeats start after 660 ms, so about 840 ms of these 1500 ms is spent repeating.
    runFor(1500);
    testDisplay().run("xdotool", {"keyup", "ctrl+shift+2"});
    runFor(300);
    EXPECT_EQ(presses, 1);
    // The next press of its own is an action again.
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return presses == 2; }));
}

TEST(X11KeyGrab, OtherModifiersDoNotRunTheAction)
{
    int presses = 0;
    X11KeyGrab grab(keyTwo, controlShift, [&] { ++presses; });
    ASSERT_TRUE(grab.isGrabbed());
    // The first three lack a modifier, the fourth adds Alt and the last has another key.
    for (const char* keys : {"2", "ctrl+2", "shift+2", "ctrl+shift+alt+2", "ctrl+shift+3"})
        press(keys);
    runFor(300);
    EXPECT_EQ(presses, 0);
}

TEST(X11KeyGrab, WorksWithCapsLockAndNumLockOn)
{
    for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
        int presses = 0;
        X11KeyGrab grab(keyTwo, controlShift, [&] { ++presses; });
        // X matches modifiers exactly: with CapsLock on, the press carries Control, Shift and
        // Lock, which a grab of Control and Shift alone would miss.
        press(lock);
        press("ctrl+shift+2");
        EXPECT_TRUE(runUntil([&] { return presses == 1; })) << lock;
        // Pressing the lock again turns it off; left on, it would carry over into the next round
        // and later tests.
        press(lock);
    }
}

TEST(X11KeyGrab, CombinationHeldByAnotherClientIsRefusedAtOnce)
{
    OtherClient other;
    ASSERT_TRUE(other.grab(keyTwo, controlShift));
    int presses = 0;
    X11KeyGrab grab(keyTwo, controlShift, [&] { ++presses; });
    EXPECT_FALSE(grab.isGrabbed());
    press("ctrl+shift+2");
    runFor(300);
    EXPECT_EQ(presses, 0);
}

TEST(X11KeyGrab, RefusedGrabKeepsNoLockVariant)
{
    // The other client holds only the CapsLock variant; none of ours may stay behind.
    OtherClient capsHolder;
    ASSERT_TRUE(capsHolder.grab(keyTwo, controlShift | XCB_MOD_MASK_LOCK));
    {
        X11KeyGrab grab(keyTwo, controlShift, [] {});
        EXPECT_FALSE(grab.isGrabbed());
    }
    OtherClient third;
    EXPECT_TRUE(third.grab(keyTwo, controlShift));
    EXPECT_TRUE(third.grab(keyTwo, controlShift | XCB_MOD_MASK_2));
}

TEST(X11KeyGrab, ThisProcessCannotHoldACombinationTwice)
{
    X11KeyGrab first(keyTwo, controlShift, [] {});
    // X lets a client repeat its own grab without an error, so on a shared connection the server's
    // answer alone would not refuse this one.
    X11KeyGrab second(keyTwo, controlShift, [] {});
    EXPECT_TRUE(first.isGrabbed());
    EXPECT_FALSE(second.isGrabbed());
}

TEST(X11KeyGrab, DestructionReleasesTheCombination)
{
    int oldPresses = 0;
    auto grab = std::make_unique<X11KeyGrab>(keyTwo, controlShift, [&] { ++oldPresses; });
    ASSERT_TRUE(grab->isGrabbed());
    grab.reset();
    {
        // The block closes this client's connection, which releases its grabs, before the same
        // combination is grabbed again below.
        OtherClient other;
        EXPECT_TRUE(other.grab(keyTwo, controlShift));
        EXPECT_TRUE(other.grab(keyTwo, controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2));
    }
    int newPresses = 0;
    X11KeyGrab again(keyTwo, controlShift, [&] { ++newPresses; });
    ASSERT_TRUE(again.isGrabbed());
    press("ctrl+shift+2");
    EXPECT_TRUE(runUntil([&] { return newPresses == 1; }));
    EXPECT_EQ(oldPresses, 0);
}

}
