/*
 * Checks the table of editor commands against the EditorAction enum and against its own key
 * lookup. The enum's values are collected at compile time and each is counted in the table; then
 * each key listed there is looked up and must lead back to the command that lists it.
 */
#include "editor/EditorCommands.h"

#include "settings/NamedEnumerator.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// Values 0 to 31 are tried. An enumerator with the value 32 stops the build, before the search
// could pass over it unnoticed.
constexpr int actionsLimit = 32;
static_assert(!namesAnEnumerator<static_cast<EditorAction>(actionsLimit)>(), "raise actionsLimit");

// Every enumerator of EditorAction, so that an action added later is checked without being
// listed here.
template <int... value>
QList<EditorAction> actionsAmong(std::integer_sequence<int, value...>)
{
    // The fold tries the values in ascending order; both branches are void because a conditional
    // needs one common type.
    QList<EditorAction> actions;
    ((namesAnEnumerator<static_cast<EditorAction>(value)>() ? void(actions << static_cast<EditorAction>(value))
                                                              : void()),
     ...);
    return actions;
}

int commandsFor(EditorAction action)
{
    int found = 0;
    for (const EditorCommand& command : EditorCommands::all()) {
        // A command may target something other than an action; get_if then gives null and the
        // command is not counted.
        const auto* target = std::get_if<EditorAction>(&command.target);
        found += target && *target == action ? 1 : 0;
    }
    return found;
}

TEST(EditorCommands, EveryActionIsDeclaredOnce)
{
    const QList<EditorAction> actions = actionsAmong(std::make_integer_sequence<int, actionsLimit>{});
    ASSERT_FALSE(actions.isEmpty());
    for (const EditorAction action : actions)
        EXPECT_EQ(commandsFor(action), 1) << static_cast<int>(action);
}

// A key an earlier command already takes would never reach a later one.
TEST(EditorCommands, EveryKeyReachesItsOwnCommand)
{
    for (const EditorCommand& command : EditorCommands::all()) {
        for (const CommandKey& key : command.keys) {
            const Qt::KeyboardModifiers modifiers = key.withCtrl ? Qt::ControlModifier : Qt::NoModifier;
            const std::optional<EditorCommand> found = EditorCommands::forKey(key.keyCode, modifiers);
            ASSERT_TRUE(found.has_value()) << key.keyCode;
            EXPECT_EQ(found->target, command.target) << key.keyCode;
        }
    }
}

}
