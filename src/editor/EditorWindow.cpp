#include "editor/EditorWindow.h"

#include "editor/CanvasView.h"
#include "annotate/Tool.h"
#include "editor/EditorController.h"
#include "editor/EditorKeys.h"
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
    const bool commandOnly = event->modifiers() == Qt::ControlModifier;
    if ((commandOnly && performCommand(*keyCode)) || performPlainKey(*keyCode))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool EditorWindow::performCommand(quint32 keyCode)
{
    switch (keyCode) {
    case EditorKeys::save.keyCode: m_editor->save(); return true;
    case EditorKeys::undo.keyCode: m_editor->canvas().undo(); return true;
    case EditorKeys::copy.keyCode: m_editor->copyImage(); return true;
    case EditorKeys::close.keyCode: close(); return true;
    case EditorKeys::link.keyCode: m_editor->shareLink(); return true;
    default: return false;
    }
}

bool EditorWindow::performPlainKey(quint32 keyCode)
{
    if (const std::optional<Tool> tool = toolForKey(keyCode)) {
        m_editor->select(*tool);
        return true;
    }
    switch (keyCode) {
    case KeyCode::deleteKey:
    case KeyCode::forwardDelete: m_editor->canvas().undo(); return true;
    case KeyCode::escape: close(); return true;
    default: return false;
    }
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (m_editor)
        m_editor->windowWillClose();
    event->accept();
}
