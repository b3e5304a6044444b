#pragma once

#include <QPointer>
#include <QWidget>

class EditorController;

// The window of one editor, with the editor's keyboard map. Keys are read by physical position,
// so the map works the same with any keyboard layout. While a text is typed on the canvas every
// key belongs to the text field.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow();

    // Held weakly: the controller owns the window, not the other way round.
    void setEditor(EditorController* editor) { m_editor = editor; }
    EditorController* editor() const { return m_editor; }

public slots:
    // The Edit menu's Undo, which goes to the focused widget and up its parents: here it does
    // what the keyboard's does. A text field being typed in answers it itself first.
    void undo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<EditorController> m_editor;
};
