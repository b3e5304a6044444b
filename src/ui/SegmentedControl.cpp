/*
 * Builds a row of checkable tool buttons held twice: the layout places them, and an exclusive
 * button group keeps at most one checked and gives each the id that serves as its index. Clicks
 * leave through the group's signal. One style sheet, computed from the palette and computed again
 * when the palette changes, draws the frame and the segments.
 */
#include "ui/SegmentedControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QString rgba(const QColor& color)
{
    // QColor gives alpha as 0 to 255: the selection's 0.22 is written as 56.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

}

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    // Without this attribute a QWidget subclass does not paint the background and border its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    m_group.setExclusive(true);
    // idClicked follows clicks, not setChecked(), so setSelectedIndex() changes the selection
    // without emitting selectionChanged.
    connect(&m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selectionChanged);
    applyStyle();
}

QToolButton* SegmentedControl::addSegment(const QIcon& icon, const QString& text, const QString& toolTip)
{
    auto* segment = new QToolButton(this);
    segment->setCheckable(true);
    segment->setFocusPolicy(Qt::NoFocus);
    segment->setIcon(icon);
    segment->setIconSize(QSize(16, 16));
    // A squeezed segment would elide its title; the window grows to the toolbar instead.
    segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    segment->setText(text);
    segment->setToolTip(toolTip);
    segment->setAccessibleName(text.isEmpty() ? toolTip : text);
    segment->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    segment->setProperty("iconOnly", text.isEmpty());
    // The id is the count before this button joins: 0 for the first segment, then 1, matching the
    // order in the row.
    m_group.addButton(segment, m_group.buttons().size());
    m_row->addWidget(segment);
    return segment;
}

int SegmentedControl::count() const
{
    return int(m_group.buttons().size());
}

int SegmentedControl::selectedIndex() const
{
    return m_group.checkedId();
}

void SegmentedControl::setSelectedIndex(int index)
{
    // An index without a segment, -1 included, leaves the selection as it was.
    if (QAbstractButton* segment = m_group.button(index))
        segment->setChecked(true);
}

void SegmentedControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyStyle();
    QWidget::changeEvent(event);
}

void SegmentedControl::applyStyle()
{
    const QPalette colors = palette();
    QColor selected = colors.color(QPalette::Highlight);
    selected.setAlphaF(0.22f);
    QColor frame = colors.color(QPalette::WindowText);
    frame.setAlphaF(0.18f);
    QColor hover = frame;
    hover.setAlphaF(0.08f);
    // Set on the control, not inherited by the application's other widgets.
    const QString style = QStringLiteral(
        "SegmentedControl { background: %1; border: 1px solid %2; border-radius: 7px; }"
        "SegmentedControl QToolButton { border: none; border-radius: 5px; padding: 3px 6px; }"
        "SegmentedControl QToolButton[iconOnly=\"true\"] { padding: 3px 4px; }"
        "SegmentedControl QToolButton:hover { background: %3; }"
        "SegmentedControl QToolButton:checked { background: %4; }")
        .arg(rgba(colors.color(QPalette::Base)), rgba(frame), rgba(hover), rgba(selected));
    // Setting a style sheet restyles the control and can bring further change events; skipping an
    // equal sheet keeps applyStyle() from setting itself off again.
    if (styleSheet() != style)
        setStyleSheet(style);
}
