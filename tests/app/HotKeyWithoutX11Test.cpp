#include "WithoutX11.h"

#include "app/HotKey.h"
#include "settings/Shortcut.h"

#include <gtest/gtest.h>

namespace {

// On Qt's offscreen platform, which, like a Wayland session, has no X server.
TEST(HotKeyWithoutX11, IsNeverRegistered)
{
    if (!WithoutX11::isThisRun()) {
        EXPECT_TRUE(WithoutX11::currentTestPasses());
        return;
    }
    const Shortcut shortcut = Shortcut::defaultArea();
    HotKey hotKey(shortcut.keyCode, shortcut.modifiers, 1, [] {});
    EXPECT_FALSE(hotKey.isRegistered());
}

}
