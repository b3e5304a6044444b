/*
 * Works out which symbol a shortcut's key gives under a keyboard layout and writes it as a trigger
 * string. The stored key code becomes an evdev code, then an xkb keycode, and a temporary xkb
 * state with the modifiers held down yields the symbol. The same state then tells which modifiers
 * went into that symbol and are left out. A failure at any step gives an empty string.
 */
#include "app/LayoutTrigger.h"

#include "app/SessionKeymap.h"
#include "settings/KeyCodes.h"

#include <QChar>
#include <QStringList>

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace LayoutTrigger {
namespace {

// xkb objects are reference counted, so these deleters give back one reference instead of
// destroying the object outright.
struct ContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// X11 and xkb number keys from 8.
constexpr quint32 xkbKeycodeOffset = 8;

// One modifier in three vocabularies: the bit a Shortcut stores, the name a keymap knows it by,
// and the word written in the trigger. Note that command pairs with Ctrl, and control with the
// logo key.
struct Modifier {
    quint32 bit;
    const char* xkbName;
    const char* triggerName;
};

// In the order the portal's triggers write them.
constexpr Modifier modifiers[] = {
    {HotKeyModifier::command, XKB_MOD_NAME_CTRL, "CTRL"},
    {HotKeyModifier::option, XKB_MOD_NAME_ALT, "ALT"},
    {HotKeyModifier::shift, XKB_MOD_NAME_SHIFT, "SHIFT"},
    {HotKeyModifier::control, XKB_MOD_NAME_LOGO, "LOGO"},
};

// Text that does not compile falls through to the default layout, and null names ask xkb for its
// defaults. The result can still be null, so the caller checks it.
std::unique_ptr<xkb_keymap, KeymapFree> keymapFrom(xkb_context* context, const QByteArray& text)
{
    if (!text.isEmpty())
        if (xkb_keymap* keymap = xkb_keymap_new_from_string(context, text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                             XKB_KEYMAP_COMPILE_NO_FLAGS))
            return std::unique_ptr<xkb_keymap, KeymapFree>(keymap);
    return std::unique_ptr<xkb_keymap, KeymapFree>(
        xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

}

QString of(const Shortcut& shortcut, const QByteArray& keymapText)
{
    const std::optional<quint32> evdev = KeyCodes::evdevCode(shortcut.keyCode);
    if (!evdev)
        return {};
    const std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return {};
    const auto keymap = keymapFrom(context.get(), keymapText);
    if (!keymap)
        return {};
    const std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap.get()));
    if (!state)
        return {};
    // The bit for a modifier depends on the keymap, so its index is looked up by name. An invalid
    // index must be skipped, as it would be far too large a shift.
    xkb_mod_mask_t pressed = 0;
    for (const Modifier& modifier : modifiers) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap.get(), modifier.xkbName);
        if ((shortcut.modifiers & modifier.bit) && index != XKB_MOD_INVALID)
            pressed |= xkb_mod_mask_t(1) << index;
    }
    // Held modifiers alone are set; latched and locked ones stay zero and the first layout is
    // used, so the user's current Caps Lock has no influence.
    xkb_state_update_mask(state.get(), pressed, 0, 0, 0, 0, 0);
    // The "2" key, for example, is evdev code 3 and xkb keycode 11.
    const xkb_keycode_t key = *evdev + xkbKeycodeOffset;
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state.get(), key);
    char name[64];
    if (symbol == XKB_KEY_NoSymbol || xkb_keysym_get_name(symbol, name, sizeof name) <= 0)
        return {};
    // A key without a character, such as F5, converts to 0, which is not a letter.
    const bool isLetter = QChar::isLetter(char32_t(xkb_keysym_to_utf32(symbol)));

    // A modifier is spent when it changed the symbol: Shift on "2", not Shift on F5.
    QStringList parts;
    for (const Modifier& modifier : modifiers) {
        if (!(shortcut.modifiers & modifier.bit))
            continue;
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap.get(), modifier.xkbName);
        // The query can also return -1 for an error, so it is compared with 1 and not used as a
        // truth value. Shift+F5 leaves the symbol as it was, so Shift is kept and the result is
        // "SHIFT+F5".
        const bool spent = index != XKB_MOD_INVALID && xkb_state_mod_index_is_consumed2(state.get(), key, index, XKB_CONSUMED_MODE_GTK) == 1;
        const bool keptWithLetter = modifier.bit == HotKeyModifier::shift && isLetter;
        if (!spent || keptWithLetter)
            parts << QString::fromLatin1(modifier.triggerName);
    }
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

QString inSession(const Shortcut& shortcut)
{
    return of(shortcut, SessionKeymap::read());
}

}
