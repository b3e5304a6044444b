#pragma once

#include "annotate/Annotation.h"
#include "annotate/Tool.h"
#include "ui/SystemColors.h"

#include <QColor>
#include <QList>

// What one editor has made of its picture: the committed marks in drawing order (later ones on
// top) with every earlier list for undo, and the tool and colour the next mark is made with.
// The editor owns it; its canvas shows it and edits it.
class EditorDocument {
public:
    const QList<Annotation>& items() const { return m_items; }
    // Each is one undo step.
    void add(const Annotation& annotation);
    void apply(const QList<Annotation>& items);
    // Back to the list before the last step; false, with nothing changed, when there is none.
    [[nodiscard]] bool undo();

    Tool tool() const { return m_tool; }
    // The canvas writes it, as a new tool also ends a text being typed.
    void setTool(Tool tool) { m_tool = tool; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

private:
    QList<Annotation> m_items;
    QList<QList<Annotation>> m_history; // earlier values of m_items, oldest first
    Tool m_tool = Tool::arrow;
    QColor m_color = SystemColors::red;
};
