/*
 * Each change of the marks stores the whole current list before replacing it, so undo() just takes
 * the newest one back.
 */
#include "editor/EditorDocument.h"

void EditorDocument::add(const Annotation& annotation)
{
    apply(m_items + QList<Annotation>{annotation});
}

void EditorDocument::apply(const QList<Annotation>& items)
{
    m_history.append(m_items);
    m_items = items;
}

bool EditorDocument::undo()
{
    if (m_history.isEmpty())
        return false;
    m_items = m_history.takeLast();
    return true;
}
