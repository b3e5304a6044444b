/*
 * Fills the strip once, in the constructor: a segment for each tool and each colour, then a button
 * for each command that targets an EditorAction and has a button look. Segments are added in the
 * order of allTools() and of the given colours, so a segment's index is also the index into that
 * list. Buttons are filed by action in m_buttons, where the save button is looked up again to be
 * tinted.
 */
#include "editor/EditorToolbar.h"

#include "annotate/Tool.h"
#include "ui/Symbols.h"
#include "ui/SegmentedControl.h"
#include "settings/Localization.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int spacing = 10;
constexpr int sideInset = 12;

// A button with a title is a push button; a symbol alone makes a flat tool button that names
// itself to screen readers by its tip. Toolbar controls never take the focus: it stays on the
// canvas, where the keys and an open text field need it.
QAbstractButton* makeButton(const CommandButton& look)
{
    QAbstractButton* made = nullptr;
    if (look.title) {
        made = new QPushButton(L(*look.title));
    } else {
        auto* flat = new QToolButton();
        flat->setAutoRaise(true);
        flat->setAccessibleName(L(look.toolTip));
        made = flat;
    }
    // An empty symbol leaves the button without an icon. The pointer is read here, so it must not
    // be null.
    if (*look.symbol)
        made->setIcon(Symbols::icon(QString::fromLatin1(look.symbol)));
    made->setToolTip(L(look.toolTip));
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

// Changes background and text together, so the label keeps the contrast the palette gives to
// highlighted text.
void tintWithAccent(QAbstractButton& button)
{
    QPalette colors = button.palette();
    colors.setColor(QPalette::Button, colors.color(QPalette::Highlight));
    colors.setColor(QPalette::ButtonText, colors.color(QPalette::HighlightedText));
    button.setPalette(colors);
}

}

EditorToolbar::EditorToolbar(const QList<QColor>& colors, QWidget* parent)
    : QWidget(parent)
    , m_toolControl(new SegmentedControl)
    , m_colorControl(new SegmentedControl)
{
    for (const Tool tool : allTools())
        m_toolControl->addSegment(Symbols::icon(symbol(tool)), title(tool),
                                  QStringLiteral("%1 (%2)").arg(title(tool), hint(tool)));
    for (const QColor& color : colors)
        m_colorControl->addSegment(swatch(color), QString(), L(S::colorTip));
    // Selected only once the segments exist, so that index 0 names the first tool and the first
    // colour.
    m_toolControl->setSelectedIndex(0);
    m_colorControl->setSelectedIndex(0);

    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(spacing);
    row->addWidget(m_toolControl);
    row->addWidget(m_colorControl);
    row->addStretch(1);
    for (const EditorCommand& command : EditorCommands::all()) {
        // Null when the command's target is something other than an EditorAction; such a command
        // gets no button here.
        const auto* action = std::get_if<EditorAction>(&command.target);
        if (!action || !command.button)
            continue;
        QAbstractButton* made = makeButton(*command.button);
        m_buttons.insert(*action, made);
        row->addWidget(made);
    }
    // Saving is what most captures end with.
    tintWithAccent(*m_buttons.value(EditorAction::save));
}

QIcon EditorToolbar::swatch(const QColor& color)
{
    QIcon icon;
    // One pixmap for each screen scale, 14 and 28 pixels wide. With the ratio set on the pixmap,
    // both are painted in the same 14-point coordinates.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(14, 14) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(QPen(QColor(128, 128, 128, 153), 1));
        // The 1-point pen lies half outside the outline, so the rim reaches from 0.5 to 13.5 and
        // is not cut off at the edges.
        painter.drawEllipse(QRectF(1, 1, 12, 12));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
