#pragma once

#include "annotate/Tool.h"
#include "settings/Localization.h"
#include "ui/Symbols.h"

#include <QList>
#include <Qt>
#include <optional>
#include <variant>

// What the editor can be told to do besides choosing a tool.
enum class EditorAction { autoBlur, undo, link, copy, save, close };

// A physical key (a key code) that runs a command: with exactly Ctrl, or with any modifiers.
struct CommandKey {
    quint32 keyCode = 0;
    bool withCtrl = false;
};

// How a command shows on the toolbar.
struct CommandButton {
    std::optional<S> title; // none: the symbol alone
    std::optional<Symbols::Name> symbol; // none: the title alone
    S toolTip = S::appTooltip;
};

// One command of the editor, declared once: what it does, the keys that run it, and its toolbar
// button. Tools are segments of the tool control and take their look from the tool table.
struct EditorCommand {
    std::variant<EditorAction, Tool> target;
    QList<CommandKey> keys;
    std::optional<CommandButton> button;
};

namespace EditorCommands {

// The actions in toolbar order (close, which has no button, last), then the tools in theirs.
const QList<EditorCommand>& all();

// The command a key runs with these modifiers; none when the key means nothing to the editor.
std::optional<EditorCommand> forKey(quint32 keyCode, Qt::KeyboardModifiers modifiers);

}
