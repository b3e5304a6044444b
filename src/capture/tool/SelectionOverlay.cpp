#include "SelectionOverlay.h"

#include "DesktopSelection.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleHints>

namespace {

// The desktop part under the overlay at about 60 % brightness, made in one pass: it is on
// the way to the first picture the user sees.
QImage dimmedCopy(const QImage& desktop, const QRect& area)
{
    QImage dimmed(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        // Pixels are read as 32-bit words, so the picture must be in a 32-bit format and `area`
        // must lie inside it.
        const auto* from = reinterpret_cast<const quint32*>(desktop.constScanLine(area.y() + y)) + area.x();
        auto* to = reinterpret_cast<quint32*>(dimmed.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const quint32 pixel = from[x];
            // Half plus an eighth gives 62.5 %: a channel of 255 becomes 127 + 31 = 158. The masks
            // drop bits shifted in from the neighbouring channel.
            to[x] = 0xff000000u | (((pixel >> 1) & 0x7f7f7fu) + ((pixel >> 3) & 0x1f1f1fu));
        }
    }
    return dimmed;
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

const QColor frameColour(255, 255, 255);
const QColor shadowColour(0, 0, 0, 160);
const QColor labelBackground(0, 0, 0, 190);
constexpr qreal labelGap = 6;
constexpr qreal labelPadding = 5;

QFont labelFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

}

SelectionOverlay::SelectionOverlay(QScreen* screen, const QImage& desktop, const QRect& area, qreal pixelsPerPoint,
                                   DesktopSelection& selection)
    : m_desktop(desktop)
    , m_area(area)
    , m_ratio(pixelsPerPoint)
    , m_selection(selection)
{
    m_dimmed = dimmedCopy(desktop, m_area);
    m_dimmed.setDevicePixelRatio(m_ratio);

    setScreen(screen);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    setGeometry(screen->geometry());
    setCursor(Qt::CrossCursor);
    setTitle(QStringLiteral("tavelin-capture"));
    // Only what changes is repainted: a full 4K repaint per mouse move would lag the drag.
    connect(&selection, &DesktopSelection::markedChanged, this,
            [this](const QRect& before, const QRect& now) { update(decoration(before) + decoration(now)); });
}

QPoint SelectionOverlay::desktopPoint(const QPointF& local) const
{
    // With a ratio of 2 and an area starting at (1920, 0), local (10, 5) becomes picture pixel
    // (1940, 10).
    return m_area.topLeft() + (local * m_ratio).toPoint();
}

QRectF SelectionOverlay::localRect(const QRect& desktopRect) const
{
    const QRect onScreen = desktopRect.translated(-m_area.topLeft());
    return QRectF(QPointF(onScreen.topLeft()) / m_ratio, QSizeF(onScreen.size()) / m_ratio);
}

bool SelectionOverlay::showsLabelOf(const QRect& marked) const
{
    return !marked.isEmpty() && m_selection.labelScreen() == m_area;
}

QRectF SelectionOverlay::labelRect(const QRect& marked) const
{
    // The text gives the size in picture pixels, while the box itself is laid out in window
    // points.
    const QSizeF text = QFontMetricsF(labelFont()).size(Qt::TextSingleLine, sizeText(marked.size()));
    const QSizeF box = text + QSizeF(2 * labelPadding, 2 * labelPadding);
    const QRectF shown = localRect(marked & m_area);
    // Below the selection; above it near the bottom edge; inside it when neither fits.
    QPointF at(shown.left(), shown.bottom() + labelGap);
    if (at.y() + box.height() > height())
        at.setY(shown.top() - labelGap - box.height());
    if (at.y() < 0)
        at.setY(shown.top() + labelGap);
    at.setX(qBound(0.0, at.x(), width() - box.width()));
    return QRectF(at, box);
}

// What shows `marked` here: its part on this screen with the frame around it, and the label,
// which only a screen showing some of it may carry.
QRegion SelectionOverlay::decoration(const QRect& marked) const
{
    if (!marked.intersects(m_area))
        return {};
    const QRect frame = localRect(marked & m_area).toAlignedRect().adjusted(-3, -3, 3, 3);
    return QRegion(frame) + QRegion(labelRect(marked).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void SelectionOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), m_dimmed);
    const QRect marked = m_selection.marked();
    if (const QRect shown = marked & m_area; !shown.isEmpty()) {
        const QRectF local = localRect(shown);
        painter.drawImage(local, m_desktop, shown);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(shadowColour, 1));
        painter.drawRect(local.adjusted(-1.5, -1.5, 1.5, 1.5));
        painter.setPen(QPen(frameColour, 1));
        painter.drawRect(local.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    if (!showsLabelOf(marked))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF label = labelRect(marked);
    QPainterPath box;
    box.addRoundedRect(label, 4, 4);
    painter.fillPath(box, labelBackground);
    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, sizeText(marked.size()));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_selection.cancel();
    else if (event->button() == Qt::LeftButton)
        m_selection.press(desktopPoint(event->position()));
}

// While a button is held the window it was pressed on gets the moves, wherever the pointer
// goes: points off this screen map to the picture as well as those on it.
void SelectionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    m_selection.move(desktopPoint(event->position()),
                     qRound(QGuiApplication::styleHints()->startDragDistance() * m_ratio));
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selection.release(desktopPoint(event->position()));
}

void SelectionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        m_selection.cancel();
}
