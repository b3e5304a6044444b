#pragma once

#include "ui/Symbols.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The editor's drawing tools, in the order of the toolbar.
enum class Tool { arrow, rect, text, highlight, blur };

const QList<Tool>& allTools();
// Localised name, in the language the settings hold now.
QString title(Tool tool);
// Name of the tool's icon in the program's symbol set.
Symbols::Name symbol(Tool tool);
// The key (Shortcut::keyCode) that selects the tool in the editor, and its name as shown.
quint32 keyCode(Tool tool);
QString hint(Tool tool);
int rawValue(Tool tool);
std::optional<Tool> toolFromRaw(int raw);
