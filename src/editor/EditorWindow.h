#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class EditorController;

// The window of one editor, with the editor's keyboard map. Keys are read by physical position,
// so the map works the same with any keyboard layout. While a text is typed on the canvas every
// key belongs to the text field.
class EditorWindow : public QWidget {
public:
    EditorWindow();

    // Held weakly: the controller owns the window, not the other way round.
    void setEditor(EditorController* editor) { m_editor = editor; }
    EditorController* editor() const { return m_editor; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Ctrl with one of S, Z, C, W, L; false for any other key.
    bool performCommand(quint32 keyCode);
    // A tool letter, Delete, Forward Delete or Escape, whatever the modifiers.
    bool performPlainKey(quint32 keyCode);

    QPointer<EditorController> m_editor;
};
