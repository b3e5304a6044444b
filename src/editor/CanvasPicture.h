#pragma once

#include "annotate/Annotation.h"
#include "editor/PixelatedCopy.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QTransform>
#include <optional>

class QPainter;

// What the canvas shows: the background, the image and its committed annotations at view
// scale, kept between repaints, with the annotation being dragged out drawn over it. A repaint
// during a drag thus copies the kept picture and draws one mark; the full-size image is only
// scaled again when the annotations or the view change. The pixels are those of drawing
// everything through the view transform each time.
class CanvasPicture {
public:
    CanvasPicture(const QImage& base, const PixelatedCopy& pixelated, double unit);

    // The view's size in points, its device pixel ratio and the image-to-view transform.
    void setView(const QSize& size, qreal devicePixelRatio, const QTransform& imageToView);
    void setItems(const QList<Annotation>& items);

    // Paints the part `dirty` (view points) of the picture, with `draft` on top.
    void paint(QPainter& painter, const QRect& dirty, const std::optional<Annotation>& draft);

    // The part of the view that drawing `shape` can change; what a repaint must cover when a
    // draft appears, moves or goes.
    QRect viewReach(const Annotation& shape) const;

    // Fills `viewRect` with the background and draws the image with `items` through
    // `imageToView`: how the kept picture is made, and the plain way it must match.
    static void drawDirect(QPainter& painter, const QRect& viewRect, const QTransform& imageToView,
                           const QImage& base, const Mosaic& pixelated,
                           const QList<Annotation>& items, double unit);

    static const QColor background;

private:
    void drawDraft(QPainter& painter, const Annotation& draft) const;
    const Mosaic& blurSourceFor(const QList<Annotation>& items) const;
    void renderCommitted();

    const QImage m_base;
    const PixelatedCopy m_pixelated;
    const double m_unit;
    QList<Annotation> m_items;
    QSize m_viewSize;
    qreal m_devicePixelRatio = 1;
    QTransform m_imageToView;
    QImage m_committed; // null when it must be drawn again
};
