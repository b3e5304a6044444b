/*
 * Passes mapped keys, the Undo slot and the window's closing on to the editor, and does without it
 * once the weak pointer is null.
 */
#include "editor/EditorWindow.h"

#include "editor/CanvasView.h"
#include "editor/EditorController.h"
#include "settings/KeyCodes.h"

#include <QCloseEvent>
#include <QKeyEvent>

EditorWindow::EditorWindow()
{
    setWindowTitle(QStringLiteral("Tavelin"));
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    const std::optional<quint32> keyCode = KeyCodes::fromKeyEvent(*event);
    if (!m_editor || m_editor->canvas().isEditingText() || !keyCode) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (const auto command = EditorCommands::forKey(*keyCode, event->modifiers())) {
        m_editor->perform(*command);
        event->accept();
        return;
    }
    // A key without a command is left to the base class, which ignores it so that a parent may
    // take it.
    QWidget::keyPressEvent(event);
}

void EditorWindow::undo()
{
    if (m_editor)
        m_editor->perform(EditorAction::undo);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // The editor is told first; the close is then accepted in every case.
    if (m_editor)
        m_editor->windowWillClose();
    event->accept();
}
