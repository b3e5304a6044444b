#pragma once

#include <QButtonGroup>
#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// A row of joined buttons of which exactly one is selected, like the tool and colour choices
// of the editor's toolbar. Screen readers see a named group of radio buttons, and the keyboard
// works it as one: Tab stops at the selected segment, the arrow keys move the choice, Space or
// Return picks the focused segment. A click leaves the keyboard focus where it was, so an open
// text field on the canvas keeps it while the user picks another colour.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    // `name`: what the group is called to a screen reader.
    explicit SegmentedControl(const QString& name, QWidget* parent = nullptr);

    // An empty `text` gives a segment that shows only its icon, named by `name` to screen
    // readers; one with a text is named by it.
    QToolButton* addSegment(const QIcon& icon, const QString& text, const QString& toolTip,
                            const QString& name = QString());
    int count() const;
    // -1 when none is selected.
    int selectedIndex() const;
    void setSelectedIndex(int index);

signals:
    // The user picked a segment.
    void selectionChanged(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    QHBoxLayout* m_row;
    QButtonGroup m_group;
};
