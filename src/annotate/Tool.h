#pragma once

#include "annotate/Annotation.h"
#include "ui/Symbols.h"

#include <QColor>
#include <QList>
#include <QPointF>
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

// A drag across the image, in its pixels, in the colour chosen, on an image of `unit` pixels
// per point.
struct Drag {
    QPointF start;
    QPointF end;
    QColor color;
    double unit = 1;
};
// The mark a drag makes with the tool; none for the text tool, which types instead.
std::optional<Annotation> markFor(Tool tool, const Drag& drag);

int rawValue(Tool tool);
std::optional<Tool> toolFromRaw(int raw);
