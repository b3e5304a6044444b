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

// Toolbar controls never take the focus: it stays on the canvas, where the keys and an open
// text field need it.
template <typename Button>
Button* button(const QString& text, const QString& symbol, const QString& toolTip)
{
    auto* made = new Button();
    made->setText(text);
    if (!symbol.isEmpty())
        made->setIcon(Symbols::icon(symbol));
    made->setToolTip(toolTip);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

void tintWithAccent(QPushButton& button)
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
    , m_autoButton(button<QPushButton>(L(S::autoBlur), QStringLiteral("wand.and.stars"), L(S::autoBlurTip)))
    , m_undoButton(button<QToolButton>(QString(), QStringLiteral("arrow.uturn.backward"), L(S::undoTip)))
    , m_linkButton(button<QPushButton>(L(S::link), QStringLiteral("link"), L(S::linkTip)))
    , m_copyButton(button<QPushButton>(L(S::copy), QString(), L(S::copyTip)))
    , m_saveButton(button<QPushButton>(L(S::save), QString(), L(S::saveTip)))
{
    for (const Tool tool : allTools())
        m_toolControl->addSegment(Symbols::icon(symbol(tool)), title(tool),
                                  QStringLiteral("%1 (%2)").arg(title(tool), hint(tool)));
    for (const QColor& color : colors)
        m_colorControl->addSegment(swatch(color), QString(), L(S::colorTip));
    m_toolControl->setSelectedIndex(0);
    m_colorControl->setSelectedIndex(0);
    m_undoButton->setAccessibleName(L(S::undoTip));
    m_undoButton->setAutoRaise(true);
    tintWithAccent(*m_saveButton);

    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(spacing);
    row->addWidget(m_toolControl);
    row->addWidget(m_colorControl);
    row->addStretch(1);
    row->addWidget(m_autoButton);
    row->addWidget(m_undoButton);
    row->addWidget(m_linkButton);
    row->addWidget(m_copyButton);
    row->addWidget(m_saveButton);
}

QIcon EditorToolbar::swatch(const QColor& color)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(14, 14) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(QPen(QColor(128, 128, 128, 153), 1));
        painter.drawEllipse(QRectF(1, 1, 12, 12));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
