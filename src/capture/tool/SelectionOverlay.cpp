/*
 * Shows one screen's part of the desktop picture dimmed, with the marked part at full brightness,
 * and reports the user's choice by signal. Mouse events arrive in window points and are converted
 * to picture pixels, in which frames, the mark and the emitted rectangle are all kept; painting
 * converts back. Hovering marks the frame under the pointer, a drag marks an area, and the choice
 * is emitted only on release. Each change of the mark goes through mark(), which schedules the
 * repaint.
 */
#include "SelectionOverlay.h"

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

SelectionOverlay::SelectionOverlay(QScreen* screen, const QImage& desktop, const QRect& area,
                                   const QList<QRect>& frames, qreal pixelsPerPoint)
    : m_desktop(desktop)
    , m_frames(frames)
    , m_area(area)
    , m_ratio(pixelsPerPoint)
{
    m_dimmed = dimmedCopy(desktop, m_area);
    // With the ratio set, drawing at the origin fills the window in points, not pixels.
    m_dimmed.setDevicePixelRatio(m_ratio);

    setScreen(screen);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    setGeometry(screen->geometry());
    setCursor(Qt::CrossCursor);
    setTitle(QStringLiteral("tavelin-capture"));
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

std::optional<QRect> SelectionOverlay::frameAt(const QPoint& desktopPoint) const
{
    // The first hit wins, so the list must be ordered topmost first. A frame may reach past the
    // picture and is cut to it.
    for (const QRect& frame : m_frames) {
        if (frame.contains(desktopPoint))
            return frame & m_desktop.rect();
    }
    return std::nullopt;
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

QRegion SelectionOverlay::decoration(const QRect& marked) const
{
    if (marked.isEmpty())
        return {};
    // The margin must cover all that paintEvent draws around the selection: the outlines reach 2
    // points outside it, and the rest allows for antialiasing. Widen it along with them, or moving
    // the mark leaves traces.
    const QRect frame = localRect(marked & m_area).toAlignedRect().adjusted(-3, -3, 3, 3);
    return QRegion(frame) + QRegion(labelRect(marked).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void SelectionOverlay::mark(const QRect& rect)
{
    if (rect == m_marked)
        return;
    // Only what changes is repainted: a full 4K repaint per mouse move would lag the drag.
    update(decoration(m_marked) + decoration(rect));
    m_marked = rect;
}

void SelectionOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), m_dimmed);
    const QRect shown = m_marked & m_area;
    if (shown.isEmpty())
        return;

    const QRectF local = localRect(shown);
    painter.drawImage(local, m_desktop, shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(shadowColour, 1));
    // The one-point pens are centred on these rectangles, so the light frame covers 0 to 1 point
    // outside the selection and the shadow 1 to 2, leaving the selected pixels uncovered.
    painter.drawRect(local.adjusted(-1.5, -1.5, 1.5, 1.5));
    painter.setPen(QPen(frameColour, 1));
    painter.drawRect(local.adjusted(-0.5, -0.5, 0.5, 0.5));

    const QRectF label = labelRect(m_marked);
    QPainterPath box;
    box.addRoundedRect(label, 4, 4);
    painter.fillPath(box, labelBackground);
    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, sizeText(m_marked.size()));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit cancelled();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = event->position();
    m_isDragging = false;
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt) {
        mark(frameAt(desktopPoint(event->position())).value_or(QRect()));
        return;
    }
    const QPointF moved = event->position() - *m_pressedAt;
    // The threshold applies only until the drag begins; after that, moving back near the start
    // still resizes the selection.
    if (!m_isDragging && moved.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    m_isDragging = true;
    // The selection stays on the screen where it began.
    const QPoint from = desktopPoint(*m_pressedAt);
    const QPoint to = desktopPoint(event->position());
    // The corners are ordered so a drag may go in any direction. The far one is inclusive:
    // dragging from 10 to 30 marks 10 to 29, 20 pixels wide.
    mark(QRect(QPoint(qMin(from.x(), to.x()), qMin(from.y(), to.y())),
               QPoint(qMax(from.x(), to.x()) - 1, qMax(from.y(), to.y()) - 1))
         & m_area);
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    const QPointF pressedAt = *m_pressedAt;
    // Cleared before anything is emitted, so the overlay is back to hovering whatever the receiver
    // does.
    m_pressedAt.reset();
    if (!m_isDragging) {
        // A click picks the frame under the press, not the release. Where there is none, nothing
        // is emitted and the overlay waits for another try.
        if (const auto frame = frameAt(desktopPoint(pressedAt)); frame && !frame->isEmpty())
            emit selected(*frame);
        return;
    }
    m_isDragging = false;
    if (!m_marked.isEmpty())
        emit selected(m_marked);
}

void SelectionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        emit cancelled();
}
