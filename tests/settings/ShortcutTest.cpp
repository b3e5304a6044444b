/*
 * Checks shortcuts as plain values: how a key code and modifier bits are shown, compared, written
 * as JSON and read back, and which key codes have names. The display cases rely on the KeyNames
 * table, which the last test checks on its own. Expected texts and numbers are mostly literals, so
 * a change to the table or the stored form shows up here.
 */
#include "settings/KeyNames.h"
#include "settings/Shortcut.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr quint32 allFour = HotKeyModifier::control | HotKeyModifier::option
    | HotKeyModifier::shift | HotKeyModifier::command;

// Shown as Linux desktops write shortcuts; the stored bits are the same as ever.
TEST(Shortcut, DisplayJoinsCtrlAltShiftSuperThenTheKeyName)
{
    // Command is shown as Ctrl and control as Super, so key 96 with control and option gives
    // Alt+Super+F5. A key without a name becomes "?", while an unknown bit such as 0x400 is left
    // out of the text.
    const struct {
        Shortcut shortcut;
        const char* display;
    } cases[] = {
        {Shortcut::defaultArea(), "Ctrl+Shift+2"},
        {Shortcut::defaultFull(), "Ctrl+Shift+1"},
        {{0, allFour}, "Ctrl+Alt+Shift+Super+A"},
        {{96, HotKeyModifier::control | HotKeyModifier::option}, "Alt+Super+F5"},
        {{36, HotKeyModifier::command}, "Ctrl+Return"}, // known, though never recordable
        {{51, 0}, "Backspace"},
        {{123, HotKeyModifier::shift}, "Shift+Left"},
        {{10, HotKeyModifier::command}, "Ctrl+?"}, // the ISO section key: unknown
        {{0, 0x400}, "A"},                        // a bit of no modifier of ours
        {{49, HotKeyModifier::option}, "Alt+Space"},
        {{111, HotKeyModifier::control}, "Super+F12"},
        {{42, HotKeyModifier::command}, "Ctrl+\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shortcut.display(), QString::fromUtf8(c.display)) << c.display;
}

TEST(Shortcut, DefaultsAndEquality)
{
    EXPECT_EQ(Shortcut::defaultArea(), (Shortcut{19, 0x300}));
    EXPECT_EQ(Shortcut::defaultFull(), (Shortcut{18, 0x300}));
    // Each pair differs in one field, first the modifiers and then the key code, so equality has
    // to compare both.
    EXPECT_NE((Shortcut{19, 0x300}), (Shortcut{19, 0x100}));
    EXPECT_NE((Shortcut{19, 0x300}), (Shortcut{18, 0x300}));
}

TEST(Shortcut, JsonRoundTripIsCompact)
{
    EXPECT_EQ(Shortcut::defaultArea().toJson(), QByteArray(R"({"keyCode":19,"modifiers":768})"));
    // The largest quint32 in both fields shows that the round trip keeps the full unsigned range.
    const Shortcut extreme{4294967295u, 4294967295u};
    EXPECT_EQ(Shortcut::fromJson(extreme.toJson()), extreme);
}

TEST(Shortcut, JsonReaderIsStrict)
{
    // Field order, spaces and extra fields do not matter, but both fields must be there as JSON
    // numbers. They must be whole and lie within 0 to 4294967295: 7.68e2 is 768 and passes, while
    // 1.5, -1 and 4294967296 are refused.
    const struct {
        const char* json;
        std::optional<Shortcut> expected;
    } cases[] = {
        {R"({"modifiers":768,"keyCode":19})", Shortcut::defaultArea()},
        {R"( { "keyCode" : 18 , "modifiers" : 768 , "extra" : [1, "x"] } )",
         Shortcut::defaultFull()},
        {R"({"keyCode":0,"modifiers":4294967295})", Shortcut{0, 4294967295u}},
        // JSON has one number type: an integral value is an integer however it is written.
        {R"({"keyCode":19.0,"modifiers":7.68e2})", Shortcut::defaultArea()},
        {R"({"keyCode":19})", std::nullopt},
        {R"({"modifiers":768})", std::nullopt},
        {R"({"keyCode":-1,"modifiers":0})", std::nullopt},
        {R"({"keyCode":4294967296,"modifiers":0})", std::nullopt},
        {R"({"keyCode":1.5,"modifiers":0})", std::nullopt},
        {R"({"keyCode":"19","modifiers":768})", std::nullopt},
        {R"({"keyCode":true,"modifiers":768})", std::nullopt},
        {R"({"keyCode":null,"modifiers":768})", std::nullopt},
        {R"({"keyCode":1e400,"modifiers":768})", std::nullopt},
        {R"([19,768])", std::nullopt},
        {R"(19)", std::nullopt},
        {R"({"keyCode":19,"modifiers":768}x)", std::nullopt},
        {"⇧⌘2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shortcut::fromJson(QByteArray(c.json)), c.expected) << c.json;
}

TEST(KeyNames, TableHoldsSixtyDistinctNamedKeys)
{
    QSet<QString> names;
    // The set counts a repeated name once, so two codes sharing a name would add only one to the
    // total.
    for (quint32 code = 0; code < 256; ++code) {
        if (const auto name = KeyNames::name(code))
            names.insert(*name);
    }
    EXPECT_EQ(names.size(), 60);
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("A"));
    EXPECT_EQ(KeyNames::name(50), QStringLiteral("`"));
    EXPECT_EQ(KeyNames::name(122), QStringLiteral("F1"));
    EXPECT_EQ(KeyNames::name(10), std::nullopt); // the ISO section key
    EXPECT_EQ(KeyNames::name(105), std::nullopt); // F13
}

}
