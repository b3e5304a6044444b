#include "editor/CanvasPicture.h"

#include "annotate/ArrowGeometry.h"
#include "annotate/Renderer.h"
#include "system/HugePages.h"
#include "system/ParallelTasks.h"

#include <QPainter>
#include <QThread>
#include <algorithm>

namespace {

// Below this many rows a band is not worth a thread of its own.
constexpr int minimumBandRows = 256;

// The part of the image that drawing an annotation can change, in image pixels.
struct Reach {
    QRectF image;

    QRectF operator()(const Annotation::Arrow& arrow) const
    {
        const ArrowGeometry geometry = ArrowGeometry::of(arrow);
        const QRectF shaft = QRectF(arrow.from, geometry.shaftEnd).normalized();
        const double halfWidth = arrow.width / 2;
        return shaft.adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth)
            .united(geometry.head.boundingRect());
    }
    QRectF operator()(const Annotation::Rect& box) const
    {
        const double halfWidth = box.width / 2;
        return box.rect.normalized().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    }
    // Text is never dragged out; its extent depends on the font, so it may reach anywhere.
    QRectF operator()(const Annotation::Text&) const { return image; }
    QRectF operator()(const Annotation::Highlight& mark) const { return mark.rect.normalized(); }
    QRectF operator()(const Annotation::Blur& blur) const { return blur.rect.normalized(); }
};

// Antialiased edges and smooth scaling spill into the next device pixels.
constexpr int edgeSpill = 2;

}

const QColor CanvasPicture::background = QColor::fromRgbF(0.14f, 0.14f, 0.14f);

CanvasPicture::CanvasPicture(const QImage& base, const PixelatedCopy& pixelated, double unit)
    : m_base(base)
    , m_pixelated(pixelated)
    , m_unit(unit)
{
}

void CanvasPicture::setView(const QSize& size, qreal devicePixelRatio, const QTransform& imageToView)
{
    if (size == m_viewSize && devicePixelRatio == m_devicePixelRatio && imageToView == m_imageToView)
        return;
    m_viewSize = size;
    m_devicePixelRatio = devicePixelRatio;
    m_imageToView = imageToView;
    m_committed = QImage();
}

void CanvasPicture::setItems(const QList<Annotation>& items)
{
    m_items = items;
    m_committed = QImage();
}

void CanvasPicture::paint(QPainter& painter, const QRect& dirty, const std::optional<Annotation>& draft)
{
    if (m_viewSize.isEmpty())
        return;
    if (m_committed.isNull())
        renderCommitted();
    const QRectF source(QPointF(dirty.topLeft()) * m_devicePixelRatio,
                        QSizeF(dirty.size()) * m_devicePixelRatio);
    painter.drawImage(QRectF(dirty), m_committed, source);
    if (draft)
        drawDraft(painter, *draft);
}

QRect CanvasPicture::viewReach(const Annotation& shape) const
{
    const QRectF image(QPointF(0, 0), QSizeF(m_base.size()));
    const QRectF reach = std::visit(Reach{image}, shape.shape);
    return m_imageToView.mapRect(reach).toAlignedRect().adjusted(-edgeSpill, -edgeSpill, edgeSpill, edgeSpill);
}

void CanvasPicture::drawDirect(QPainter& painter, const QRect& viewRect, const QTransform& imageToView,
                               const QImage& base, const Mosaic& pixelated,
                               const QList<Annotation>& items, double unit)
{
    painter.save();
    painter.fillRect(viewRect, background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(imageToView, true);
    Renderer::draw(painter, base, pixelated, items, unit);
    painter.restore();
}

void CanvasPicture::drawDraft(QPainter& painter, const Annotation& draft) const
{
    // The same state drawDirect leaves for the annotations, over the same pixels.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(m_imageToView, true);
    Renderer::drawAnnotations(painter, blurSourceFor({draft}), {draft}, m_unit);
    painter.restore();
}

void CanvasPicture::renderCommitted()
{
    m_committed = HugePages::newImage(m_viewSize * m_devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    m_committed.setDevicePixelRatio(m_devicePixelRatio);
    // Horizontal bands drawn on every core, each the whole drawing moved up by its first row:
    // scaling a screen-sized shot into the view is the first frame's largest cost.
    const Mosaic& pixelated = blurSourceFor(m_items);
    const int height = m_committed.height();
    const int bands = std::clamp(height / minimumBandRows, 1, QThread::idealThreadCount());
    uchar* const pixels = m_committed.bits();
    runInParallel(bands, bands, [&](qsizetype band) {
        const int top = int(height * band / bands);
        const int bottom = int(height * (band + 1) / bands);
        QImage rows(pixels + qsizetype(top) * m_committed.bytesPerLine(), m_committed.width(), bottom - top,
                    m_committed.bytesPerLine(), m_committed.format());
        rows.setDevicePixelRatio(m_devicePixelRatio);
        QPainter painter(&rows);
        painter.translate(0, -top / m_devicePixelRatio);
        drawDirect(painter, QRect(QPoint(0, 0), m_viewSize), m_imageToView, m_base, pixelated, m_items, m_unit);
    });
}

// Only a blur reads the mosaic; without one nothing waits for it to be made, and an empty one
// stands in.
const Mosaic& CanvasPicture::blurSourceFor(const QList<Annotation>& items) const
{
    static const Mosaic none;
    const bool blurs = std::any_of(items.begin(), items.end(), [](const Annotation& item) {
        return std::holds_alternative<Annotation::Blur>(item.shape);
    });
    return blurs ? m_pixelated.mosaic() : none;
}
