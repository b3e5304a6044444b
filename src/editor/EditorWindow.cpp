#include "editor/EditorWindow.h"

#include "editor/CanvasView.h"
#include "editor/EditorController.h"
#include "settings/KeyCodes.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// Key codes by position on an ANSI keyboard.
namespace Key {
constexpr quint32 a = 0;
constexpr quint32 s = 1;
constexpr quint32 h = 4;
constexpr quint32 z = 6;
constexpr quint32 c = 8;
constexpr quint32 b = 11;
constexpr quint32 w = 13;
constexpr quint32 r = 15;
constexpr quint32 t = 17;
constexpr quint32 l = 37;
}

}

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
    case Key::s: m_editor->save(); return true;
    case Key::z: m_editor->canvas().undo(); return true;
    case Key::c: m_editor->copyImage(); return true;
    case Key::w: close(); return true;
    case Key::l: m_editor->shareLink(); return true;
    default: return false;
    }
}

bool EditorWindow::performPlainKey(quint32 keyCode)
{
    switch (keyCode) {
    case Key::a: m_editor->select(Tool::arrow); return true;
    case Key::r: m_editor->select(Tool::rect); return true;
    case Key::t: m_editor->select(Tool::text); return true;
    case Key::h: m_editor->select(Tool::highlight); return true;
    case Key::b: m_editor->select(Tool::blur); return true;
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
