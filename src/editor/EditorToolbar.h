#pragma once

#include "editor/EditorCommands.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class SegmentedControl;

// The strip above the canvas, left to right: the tools, the colours, free space, then a button
// for each command that has one (auto-blur, undo, link, copy, save). It holds the controls; the
// editor wires their actions.
class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    // `colors` in segment order, each named to screen readers by the same entry of `colorNames`.
    EditorToolbar(const QList<QColor>& colors, const QStringList& colorNames, QWidget* parent = nullptr);

    SegmentedControl* toolControl() const { return m_toolControl; }
    SegmentedControl* colorControl() const { return m_colorControl; }
    // The button of `action`; null for an action without one.
    QAbstractButton* button(EditorAction action) const { return m_buttons.value(action); }

    // A 12-point disc of `color` with a dark and a light rim, in a 14-point square.
    static QIcon swatch(const QColor& color);

    static constexpr int barHeight = 48;

protected:
    void changeEvent(QEvent* event) override;

private:
    SegmentedControl* m_toolControl;
    SegmentedControl* m_colorControl;
    QHash<EditorAction, QAbstractButton*> m_buttons;
};
