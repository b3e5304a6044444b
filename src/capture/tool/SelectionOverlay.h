#pragma once

#include <QImage>
#include <QList>
#include <QRasterWindow>
#include <QRect>
#include <optional>

class QScreen;

// Covers one screen with the frozen desktop, dimmed, and lets the user pick a part of it: a
// dragged rectangle, or the window under a click. Rectangles are in pixels of the desktop's
// picture, whatever the screen's scale.
class SelectionOverlay : public QRasterWindow {
    Q_OBJECT
public:
    // `desktop` is the frozen picture of the whole desktop, `area` the part of it that `screen`
    // shows; `frames` the windows' frames on it, topmost first: what a click picks;
    // `pixelsPerPoint` how many of the picture's pixels make one point of the screen.
    SelectionOverlay(QScreen* screen, const QImage& desktop, const QRect& area, const QList<QRect>& frames,
                     qreal pixelsPerPoint);

    // The part of the desktop this overlay shows.
    QRect area() const { return m_area; }

signals:
    void selected(const QRect& rect);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint desktopPoint(const QPointF& local) const;
    QRectF localRect(const QRect& desktopRect) const;
    std::optional<QRect> frameAt(const QPoint& desktopPoint) const;
    QRegion decoration(const QRect& marked) const;
    QRectF labelRect(const QRect& marked) const;
    void mark(const QRect& rect);

    QImage m_desktop;
    QImage m_dimmed;
    QList<QRect> m_frames;
    QRect m_area;
    qreal m_ratio = 1;
    // The part shown undimmed: the rectangle being dragged, or the window under the pointer.
    QRect m_marked;
    std::optional<QPointF> m_pressedAt;
    bool m_isDragging = false;
};
