#include "editor/EditorToolbar.h"

#include "annotate/Tool.h"
#include "ui/Contrast.h"
#include "ui/KeyboardClick.h"
#include "ui/Symbols.h"
#include "ui/SegmentedControl.h"
#include "settings/Localization.h"
#include "settings/Shortcut.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int spacing = 10;
constexpr int sideInset = 12;

// Every button is framed, the undo button with its symbol alone, named to screen readers by
// its tip. Tab reaches each and Space or Return presses it, but a click leaves the keyboard
// focus on the canvas, where an open text field needs it.
QAbstractButton* makeButton(const EditorCommand& command)
{
    const CommandButton& look = *command.button;
    // A tip names the command's first key as every shortcut is shown: "Undo (Ctrl+Z)".
    QString tip = L(look.toolTip);
    if (!command.keys.isEmpty()) {
        const CommandKey& key = command.keys.constFirst();
        tip = L(look.toolTip, Shortcut{key.keyCode, key.withCtrl ? HotKeyModifier::command : 0}.display());
    }
    auto* made = new QPushButton(look.title ? L(*look.title) : QString());
    if (!look.title)
        made->setAccessibleName(tip);
    if (look.symbol)
        made->setIcon(Symbols::icon(*look.symbol));
    made->setToolTip(tip);
    made->setFocusPolicy(Qt::TabFocus);
    KeyboardClick::onReturn(*made);
    return made;
}

QString rgb(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// Filled with the accent colour, darkened or lightened until its title reads; a style sheet
// rather than the palette, since a style shades a button's colour (lighter at the top) and
// takes the contrast with it. The focus ring is in the window's text colour.
void tintWithAccent(QAbstractButton& button, const QPalette& colors)
{
    const QColor text = colors.color(QPalette::HighlightedText);
    const QColor fill = Contrast::readable(colors.color(QPalette::Highlight), text);
    const QColor pressed = Contrast::luminance(text) > 0.5 ? fill.darker(115) : fill.lighter(115);
    button.setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 2px solid %1; border-radius: 4px; padding: 3px 12px; }"
        "QPushButton:pressed { background: %3; border-color: %3; }"
        "QPushButton:focus { border-color: %4; }")
        .arg(rgb(fill), rgb(text), rgb(pressed), rgb(colors.color(QPalette::WindowText))));
}

}

EditorToolbar::EditorToolbar(const QList<QColor>& colors, const QStringList& colorNames, QWidget* parent)
    : QWidget(parent)
    , m_toolControl(new SegmentedControl(L(S::toolsGroup)))
    , m_colorControl(new SegmentedControl(L(S::colorTip)))
{
    for (const Tool tool : allTools())
        m_toolControl->addSegment(Symbols::icon(symbol(tool)), title(tool),
                                  QStringLiteral("%1 (%2)").arg(title(tool), hint(tool)));
    for (qsizetype i = 0; i < colors.size(); ++i)
        m_colorControl->addSegment(swatch(colors.at(i)), QString(), L(S::colorTip), colorNames.value(i));

    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(spacing);
    row->addWidget(m_toolControl);
    row->addWidget(m_colorControl);
    row->addStretch(1);
    for (const EditorCommand& command : EditorCommands::all()) {
        const auto* action = std::get_if<EditorAction>(&command.target);
        if (!action || !command.button)
            continue;
        QAbstractButton* made = makeButton(command);
        m_buttons.insert(*action, made);
        row->addWidget(made);
    }
    // Saving is what most captures end with.
    tintWithAccent(*m_buttons.value(EditorAction::save), palette());
}

void EditorToolbar::changeEvent(QEvent* event)
{
    QAbstractButton* save = m_buttons.value(EditorAction::save);
    if (event->type() == QEvent::PaletteChange && save)
        tintWithAccent(*save, palette());
    QWidget::changeEvent(event);
}

QIcon EditorToolbar::swatch(const QColor& color)
{
    // A dark and a light ring around the disc: one of the two stands out from any ground, so
    // black shows on a dark toolbar and yellow on a light one, selected or not.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(14, 14) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 191));
        painter.drawEllipse(QRectF(1, 1, 12, 12));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(2, 2, 10, 10));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(3, 3, 8, 8));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
