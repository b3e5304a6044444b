#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The editor's drawing tools, in the order of the toolbar. blur stays last: the tools' table
// checks its length against it.
enum class Tool { arrow, rect, text, highlight, blur };

const QList<Tool>& allTools();
// Localised name, in the language the settings hold now.
QString title(Tool tool);
// Name of the tool's icon in the program's symbol set.
QString symbol(Tool tool);
// The key (Shortcut::keyCode) that selects the tool in the editor, its name as shown, and the
// tool a key selects.
quint32 keyCode(Tool tool);
QString hint(Tool tool);
std::optional<Tool> toolForKey(quint32 keyCode);
int rawValue(Tool tool);
std::optional<Tool> toolFromRaw(int raw);
