#include "app/LayoutTrigger.h"

#include "settings/KeyNames.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace {

// The keymap of a layout in xkb's text form, as a compositor hands it to its clients.
QByteArray keymapOf(const char* layout)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names {"evdev", "pc105", layout, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    QByteArray text;
    if (char* compiled = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr) {
        text = compiled;
        std::free(compiled);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return text;
}

constexpr quint32 ctrlShift = HotKeyModifier::command | HotKeyModifier::shift;

// The desktop matches what its layout makes of the press: Shift spent on a symbol is gone, a
// letter keeps it, and another layout's symbol is named by that layout.
TEST(LayoutTrigger, NamesWhatTheLayoutProduces)
{
    const struct {
        const char* layout;
        const char* key;
        quint32 modifiers;
        const char* trigger;
    } cases[] = {
        {"us", "2", ctrlShift, "CTRL+at"},
        {"us", "1", ctrlShift, "CTRL+exclam"},
        {"us", "2", HotKeyModifier::command | HotKeyModifier::option, "CTRL+ALT+2"},
        {"us", "A", ctrlShift, "CTRL+SHIFT+A"},
        {"us", "S", HotKeyModifier::control, "LOGO+s"},
        {"us", "F5", HotKeyModifier::shift | HotKeyModifier::option, "ALT+SHIFT+F5"},
        {"de", "2", ctrlShift, "CTRL+quotedbl"},
        {"fr", "2", HotKeyModifier::command, "CTRL+eacute"},
        {"fr", "2", ctrlShift, "CTRL+2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.key);
        const QByteArray keymap = keymapOf(c.layout);
        ASSERT_FALSE(keymap.isEmpty());
        const std::optional<quint32> key = KeyNames::keyCode(c.key);
        ASSERT_TRUE(key);
        EXPECT_EQ(LayoutTrigger::of({*key, c.modifiers}, keymap), c.trigger);
    }
}

TEST(LayoutTrigger, WithoutAKeymapTheSystemsDefaultLayoutServes)
{
    EXPECT_FALSE(LayoutTrigger::of(Shortcut::defaultArea(), {}).isEmpty());
    EXPECT_FALSE(LayoutTrigger::of(Shortcut::defaultArea(), "not a keymap").isEmpty());
    EXPECT_TRUE(LayoutTrigger::of({0xFFFF, ctrlShift}, keymapOf("us")).isEmpty());
}

}
