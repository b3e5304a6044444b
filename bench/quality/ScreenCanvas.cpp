/*
 * Draws text and simple shapes in logical pixels on an enlarged image and keeps the ink box of
 * each character of the text. Both `text` and `paragraph` end in `spans`, which lays out one line,
 * draws it, measures its characters and hands the boxes to `record`; that scales them to image
 * pixels and adds them to the truth. Shapes, and whatever is drawn through `painter()` directly,
 * leave no trace there. The painter stays open from the constructor until `finish`, so all drawing
 * has to come before that call.
 */
#include "quality/ScreenCanvas.h"

#include "redact/AutoRedact.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>

ScreenCanvas::ScreenCanvas(int logicalWidth, int logicalHeight, int unit)
    : logicalWidth(logicalWidth)
    , logicalHeight(logicalHeight)
    , unit(unit)
    , image(logicalWidth * unit, logicalHeight * unit, QImage::Format_RGB32)
{
    // QImage takes dots per metre: 72 / 0.0254 rounds to 2835 at unit 1, and twice that before
    // rounding gives 5669 at unit 2.
    const int dotsPerMeter = qRound(72.0 * unit / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    paint.begin(&image);
    paint.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paint.scale(unit, unit);
}

double ScreenCanvas::advance(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double ScreenCanvas::text(QPointF at, const QString& text, const QFont& font, const QColor& colour, Align align)
{
    return spans(at, {{text, colour}}, font, align);
}

double ScreenCanvas::spans(QPointF at, const QList<Span>& spans, const QFont& font, Align align)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const Span& span : spans) {
        QTextLayout::FormatRange range;
        // Format ranges count UTF-16 units in the joined text, so spans of 2 and 5 units start at
        // 0 and 2.
        range.start = int(text.size());
        range.length = int(span.text.size());
        range.format.setForeground(span.colour);
        formats << range;
        text += span.text;
    }
    // Laid out once, and the same layout both draws and places the characters.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    const double width = line.naturalTextWidth();
    const double left = align == Align::left ? at.x() : align == Align::right ? at.x() - width : at.x() - width / 2;
    const double baseline = at.y();
    // `draw` takes the layout's top, where the line sits at y 0, so the ascent is subtracted to
    // bring the baseline to `at`.
    layout.draw(&paint, QPointF(left, baseline - line.ascent()));

    const QFontMetricsF metrics(font);
    QList<QRectF> boxes(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured as one character and both its units get the same box; the
        // step at the loop's end then passes over the second unit.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!character.trimmed().isEmpty()) {
            const QRectF ink = metrics.tightBoundingRect(character).translated(left + line.cursorToX(int(i)), baseline);
            for (qsizetype k = 0; k < length; ++k)
                boxes[i + k] = ink;
        }
        i += length - 1;
    }
    record(text, boxes);
    return width;
}

QStringList ScreenCanvas::wrap(const QString& text, const QFont& font, double width)
{
    // A blank may break the line unless a pattern's match runs across it.
    const QList<AutoRedact::TextRange> protectedRanges = AutoRedact::sensitiveRanges(text);
    QStringList chunks;
    qsizetype chunkStart = 0;
    // Runs one past the last unit so that the end of the text closes the final chunk.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ')
            continue;
        // Strict at both ends: a match at 4 of length 9 protects blanks at 5 to 12, while one at
        // 13 still breaks.
        const bool inside = std::any_of(protectedRanges.begin(), protectedRanges.end(),
            [&](const AutoRedact::TextRange& r) { return i > r.start && i < r.start + r.length; });
        if (inside && i < text.size())
            continue;
        chunks << text.mid(chunkStart, i - chunkStart);
        chunkStart = i + 1;
    }
    QStringList lines;
    QString current;
    for (const QString& chunk : chunks) {
        const QString candidate = current.isEmpty() ? chunk : current + u' ' + chunk;
        // Lines fill greedily. A chunk wider than `width` is not cut but gets a line to itself.
        if (!current.isEmpty() && advance(candidate, font) > width) {
            lines << current;
            current = chunk;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

double ScreenCanvas::paragraph(QPointF firstBaseline, double width, double lineHeight, const QString& text, const QFont& font,
    const QColor& colour)
{
    double baseline = firstBaseline.y();
    for (const QString& line : wrap(text, font, width)) {
        this->text(QPointF(firstBaseline.x(), baseline), line, font, colour);
        baseline += lineHeight;
    }
    return baseline;
}

QString ScreenCanvas::elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

void ScreenCanvas::fill(const QRectF& rect, const QBrush& brush, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    paint.fillPath(path, brush);
}

void ScreenCanvas::frame(const QRectF& rect, const QColor& colour, double radius)
{
    paint.save();
    paint.setPen(QPen(colour, 1));
    paint.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so half a pixel inwards keeps the 1-pixel stroke within
    // `rect`.
    paint.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    paint.restore();
}

void ScreenCanvas::circle(QPointF centre, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    paint.fillPath(path, brush);
}

QImage ScreenCanvas::finish()
{
    paint.end();
    return image;
}

void ScreenCanvas::record(const QString& text, const QList<QRectF>& logicalBoxes)
{
    QList<QRectF> boxes;
    // At unit 2 a box at (10, 20) of 5×8 becomes (20, 40) of 10×16; a blank's stays null.
    for (const QRectF& box : logicalBoxes)
        boxes << (box.isEmpty() ? QRectF() : QRectF(box.topLeft() * unit, box.size() * unit));
    recorded.add(text, boxes);
}
