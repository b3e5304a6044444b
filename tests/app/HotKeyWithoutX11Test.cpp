#include "app/HotKey.h"

#include "settings/Shortcut.h"

#include <gtest/gtest.h>

namespace {

// These tests run on Qt's offscreen platform, which, like a Wayland session, has no X server.
TEST(HotKeyWithoutX11, IsNeverRegistered)
{
    const Shortcut shortcut = Shortcut::defaultArea();
    HotKey hotKey(shortcut.keyCode, shortcut.modifiers, 1, [] {});
    EXPECT_FALSE(hotKey.isRegistered());
}

}
