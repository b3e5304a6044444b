#pragma once

#include <QList>
#include <QString>
#include <optional>

// The editor's drawing tools, in the order of the toolbar.
enum class Tool { arrow, rect, text, highlight, blur };

const QList<Tool>& allTools();
// Localised name, in the language the settings hold now.
QString title(Tool tool);
// Name of the tool's icon in the program's symbol set.
QString symbol(Tool tool);
// The one letter that selects the tool in the editor.
QString hint(Tool tool);
int rawValue(Tool tool);
std::optional<Tool> toolFromRaw(int raw);
