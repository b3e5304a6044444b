/*
 * Finds the editor command for a key press in a single list that is built on first use and then
 * shared. The list holds the actions first and the tools after them. A lookup walks it in that
 * order and returns a copy of the first match, so an action wins over a tool on the same key.
 */
#include "editor/EditorCommands.h"

#include "settings/KeyCodes.h"
#include "settings/KeyNames.h"

namespace EditorCommands {

namespace {

CommandKey ctrl(const char* keyName)
{
    // The name must be one that KeyNames knows, as value() has no fallback here.
    return {KeyNames::keyCode(QString::fromLatin1(keyName)).value(), true};
}

CommandKey plain(quint32 keyCode)
{
    return {keyCode, false};
}

// A tool is chosen by the key the tool table gives it, whatever the modifiers.
EditorCommand toolCommand(Tool tool)
{
    return {tool, {plain(keyCode(tool))}, std::nullopt};
}

QList<EditorCommand> makeCommands()
{
    QList<EditorCommand> commands = {
        {EditorAction::autoBlur, {}, CommandButton{S::autoBlur, Symbols::Name("wand.and.stars"), S::autoBlurTip}},
        {EditorAction::undo, {ctrl("Z"), plain(KeyCode::deleteKey), plain(KeyCode::forwardDelete)},
            CommandButton{std::nullopt, Symbols::Name("arrow.uturn.backward"), S::undoTip}},
        {EditorAction::link, {ctrl("L")}, CommandButton{S::link, Symbols::Name("link"), S::linkTip}},
        {EditorAction::copy, {ctrl("C")}, CommandButton{S::copy, std::nullopt, S::copyTip}},
        {EditorAction::save, {ctrl("S")}, CommandButton{S::save, std::nullopt, S::saveTip}},
        {EditorAction::close, {ctrl("W"), plain(KeyCode::escape)}, std::nullopt},
    };
    for (const Tool tool : allTools())
        commands << toolCommand(tool);
    return commands;
}

}

const QList<EditorCommand>& all()
{
    // Built once, so references handed out stay valid while the program runs.
    static const QList<EditorCommand> commands = makeCommands();
    return commands;
}

std::optional<EditorCommand> forKey(quint32 keyCode, Qt::KeyboardModifiers modifiers)
{
    const bool ctrlOnly = modifiers == Qt::ControlModifier;
    for (const EditorCommand& command : all()) {
        for (const CommandKey& key : command.keys) {
            // Ctrl+Shift+Z fails ctrlOnly and does not undo, while Shift+Escape still closes,
            // since a plain key ignores modifiers.
            if (key.keyCode == keyCode && (!key.withCtrl || ctrlOnly))
                return command;
        }
    }
    return std::nullopt;
}

}
