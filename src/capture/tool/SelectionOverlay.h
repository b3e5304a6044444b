#pragma once

#include <QImage>
#include <QRasterWindow>
#include <QRect>

class DesktopSelection;
class QScreen;

// Covers one screen with the frozen desktop, dimmed, and shows its part of the choice made over
// all of them: the pointer's presses and moves go to the selection they share, in pixels of the
// desktop's picture, whatever the screen's scale.
class SelectionOverlay : public QRasterWindow {
    Q_OBJECT
public:
    // `desktop` is the frozen picture of the whole desktop, `area` the part of it that `screen`
    // shows; `pixelsPerPoint` how many of the picture's pixels make one point of the screen.
    SelectionOverlay(QScreen* screen, const QImage& desktop, const QRect& area, qreal pixelsPerPoint,
                     DesktopSelection& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint desktopPoint(const QPointF& local) const;
    QRectF localRect(const QRect& desktopRect) const;
    bool showsLabelOf(const QRect& marked) const;
    QRegion decoration(const QRect& marked) const;
    QRectF labelRect(const QRect& marked) const;

    QImage m_desktop;
    QImage m_dimmed;
    QRect m_area;
    qreal m_ratio = 1;
    DesktopSelection& m_selection;
};
