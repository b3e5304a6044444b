#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

class QPushButton;
class QToolButton;
class SegmentedControl;

// The strip above the canvas, left to right: the tools, the colours, free space, auto-blur,
// undo, link, copy and save. It holds the controls; the editor wires their actions.
class EditorToolbar : public QWidget {
public:
    // `colors` in segment order.
    EditorToolbar(const QList<QColor>& colors, QWidget* parent = nullptr);

    SegmentedControl* toolControl() const { return m_toolControl; }
    SegmentedControl* colorControl() const { return m_colorControl; }
    QPushButton* autoButton() const { return m_autoButton; }
    QToolButton* undoButton() const { return m_undoButton; }
    QPushButton* linkButton() const { return m_linkButton; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* saveButton() const { return m_saveButton; }

    // A 12-point disc of `color` with a soft grey rim, in a 14-point square.
    static QIcon swatch(const QColor& color);

    static constexpr int barHeight = 48;

private:
    SegmentedControl* m_toolControl;
    SegmentedControl* m_colorControl;
    QPushButton* m_autoButton;
    QToolButton* m_undoButton;
    QPushButton* m_linkButton;
    QPushButton* m_copyButton;
    QPushButton* m_saveButton;
};
