#include "ui/SegmentedControl.h"

#include "ui/Contrast.h"
#include "ui/KeyboardClick.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QString rgba(const QColor& color)
{
    // QColor gives alpha as 0 to 255: the selection's 0.22 is written as 56.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The selected segment in the accent colour, as dark or light as it takes for its text to read
// and for it to stand out from the unselected ones.
struct SelectedLook {
    QColor background;
    QColor text;
};

SelectedLook selectedLook(const QPalette& colors)
{
    const QColor ground = colors.color(QPalette::Base);
    const QColor accent = Contrast::readable(colors.color(QPalette::Highlight), ground, Contrast::control);
    const QColor accentText = colors.color(QPalette::HighlightedText);
    const QColor withAccentText = Contrast::readable(accent, accentText);
    if (Contrast::ratio(withAccentText, ground) >= Contrast::control)
        return {withAccentText, accentText};
    const QColor text = Contrast::blackOrWhite(accent);
    return {Contrast::readable(accent, text), text};
}

}

SegmentedControl::SegmentedControl(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setAccessibleName(name);
    setAttribute(Qt::WA_StyledBackground);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    m_group.setExclusive(true);
    connect(&m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selectionChanged);
    // The group is one stop of Tab, at its selected segment, however it came to be selected.
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked)
            return;
        for (QAbstractButton* segment : m_group.buttons())
            segment->setFocusPolicy(segment->isChecked() ? Qt::TabFocus : Qt::NoFocus);
    });
    applyStyle();
}

QToolButton* SegmentedControl::addSegment(const QIcon& icon, const QString& text, const QString& toolTip,
                                          const QString& name)
{
    auto* segment = new QToolButton(this);
    segment->setCheckable(true);
    segment->setFocusPolicy(m_group.buttons().isEmpty() ? Qt::TabFocus : Qt::NoFocus);
    KeyboardClick::onReturn(*segment);
    segment->setIcon(icon);
    segment->setIconSize(QSize(16, 16));
    // A squeezed segment would elide its title; the window grows to the toolbar instead.
    segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    segment->setText(text);
    segment->setToolTip(toolTip);
    segment->setAccessibleName(text.isEmpty() ? name : text);
    segment->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    segment->setProperty("iconOnly", text.isEmpty());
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
    const SelectedLook selected = selectedLook(colors);
    QColor frame = colors.color(QPalette::WindowText);
    frame.setAlphaF(0.18f);
    QColor hover = frame;
    hover.setAlphaF(0.08f);
    // The focused segment is ringed in the text colour, which stands out from the control's
    // ground and, unless a palette makes that impossible, from the selected segment's too.
    // The ring is there, transparent, on every segment, so that focus changes no size.
    const QColor text = colors.color(QPalette::ButtonText);
    const QColor selectedRing = Contrast::ratio(text, selected.background) >= Contrast::control ? text : selected.text;
    const QString style = QStringLiteral(
        "SegmentedControl { background: %1; border: 1px solid %2; border-radius: 7px; }"
        "SegmentedControl QToolButton { border: 2px solid transparent; border-radius: 5px; padding: 1px 4px; }"
        "SegmentedControl QToolButton[iconOnly=\"true\"] { padding: 1px 2px; }"
        "SegmentedControl QToolButton:hover { background: %3; }"
        "SegmentedControl QToolButton:focus { border-color: %6; }"
        "SegmentedControl QToolButton:checked { background: %4; color: %5; }"
        "SegmentedControl QToolButton:checked:focus { border-color: %7; }")
        .arg(rgba(colors.color(QPalette::Base)), rgba(frame), rgba(hover), rgba(selected.background),
             rgba(selected.text), rgba(text), rgba(selectedRing));
    // Set on the control, not inherited by the application's other widgets.
    if (styleSheet() != style)
        setStyleSheet(style);
}
