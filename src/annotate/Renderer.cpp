/*
 * Paints a base image and then its annotations in list order, onto the caller's painter or onto a
 * fresh bitmap for export. The export goes through the same draw call, so both compose alike. Each
 * mark is dispatched by its variant type to an overload of Painting, between a save and a restore
 * that keep its pen and blending from the next mark. The mosaic has to be made beforehand, from
 * the same image.
 */
#include "annotate/Renderer.h"

#include "annotate/ArrowGeometry.h"
#include "io/Resolution.h"

#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Renderer {

namespace {

constexpr double boxCornerRadiusPerUnit = 2;
// Relative to the text size: 25-pixel text gets a 2-pixel stroke, and the fill then covers its
// inner half, leaving about 1 pixel around the glyphs.
constexpr double textOutlineShare = 0.08;
constexpr double highlightAlpha = 0.55;

// Draws `image` over the whole pixel space, replacing what is there, alpha included.
void drawReplacing(QPainter& painter, const QImage& image, const QRectF& bounds)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(bounds, image);
    painter.restore();
}

// The outline of `text` in the bold system font of `size` pixels, its line box's top-left
// corner at `at`.
QPainterPath glyphOutline(const Annotation::Text& text)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Fonts take whole pixel sizes; the outline is scaled to the exact one.
    const int pixelSize = std::max(1, qRound(text.size));
    font.setPixelSize(pixelSize);
    QPainterPath outline;
    outline.addText(0, QFontMetricsF(font).ascent(), font, text.string);
    // Size 20.5 rounds to 21 and is scaled by 20.5 / 21, about 0.976; the minimum of 1 above keeps
    // this from dividing by zero.
    const double scale = text.size / pixelSize;
    // The scale acts on the outline before the move, so `at` itself is not scaled.
    return QTransform::fromTranslate(text.at.x(), text.at.y()).scale(scale, scale).map(outline);
}

struct Painting {
    QPainter& painter;
    const Mosaic& pixelated;
    double unit;

    void operator()(const Annotation::Arrow& arrow) const
    {
        const ArrowGeometry geometry = ArrowGeometry::of(arrow);
        painter.setPen(QPen(arrow.color, arrow.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(arrow.from, geometry.shaftEnd);
        QPainterPath head;
        head.addPolygon(geometry.head);
        head.closeSubpath();
        painter.fillPath(head, arrow.color);
    }

    void operator()(const Annotation::Rect& box) const
    {
        QPainterPath outline;
        const double radius = boxCornerRadiusPerUnit * unit;
        outline.addRoundedRect(box.rect.normalized(), radius, radius);
        painter.strokePath(outline, QPen(box.color, box.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }

    void operator()(const Annotation::Text& text) const
    {
        const QPainterPath outline = glyphOutline(text);
        painter.strokePath(outline, QPen(Qt::white, textOutlineShare * text.size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(outline, text.color);
    }

    void operator()(const Annotation::Highlight& mark) const
    {
        QColor color = mark.color;
        color.setAlphaF(highlightAlpha);
        // Multiplying keeps dark pixels dark. At alpha 0.55 a zero channel of the colour takes
        // opaque white down to 0.45 × 255, about 115.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(mark.rect, color);
    }

    void operator()(const Annotation::Blur& blur) const
    {
        // This replaces pixels, so marks earlier in the list vanish under the region while later
        // ones stay on top.
        pixelated.paint(painter, blur.rect);
    }
};

}

Mosaic pixelate(const QImage& image, double block)
{
    return Mosaic(image, block);
}

void draw(QPainter& painter, const QImage& base, const Mosaic& pixelated, const QList<Annotation>& items, double unit)
{
    drawReplacing(painter, base, QRectF(0, 0, base.width(), base.height()));
    drawAnnotations(painter, pixelated, items, unit);
}

void drawAnnotations(QPainter& painter, const Mosaic& pixelated, const QList<Annotation>& items, double unit)
{
    for (const Annotation& item : items) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        std::visit(Painting{painter, pixelated, unit}, item.shape);
        painter.restore();
    }
}

std::optional<QImage> exportImage(const QImage& base, const Mosaic& pixelated, const QList<Annotation>& items, double unit)
{
    if (base.isNull())
        return std::nullopt;
    // The new bitmap's pixels are undefined until draw replaces them all with the base.
    QImage result(base.width(), base.height(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    result.setColorSpace(base.colorSpace().isValid() ? base.colorSpace() : QColorSpace(QColorSpace::SRgb));
    Resolution::setUnit(result, unit);
    QPainter painter(&result);
    if (!painter.isActive())
        return std::nullopt;
    draw(painter, base, pixelated, items, unit);
    // The return moves `result` out before the local painter is destroyed, so the painter must let
    // go of the bitmap first.
    painter.end();
    return result;
}

}
