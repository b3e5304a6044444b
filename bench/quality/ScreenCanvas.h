#pragma once

#include "quality/Truth.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

// One run of text in one colour; a drawn line may join several (syntax colours, prompts).
struct Span {
    QString text;
    QColor colour;
};

// Paints a screen in logical pixels onto an image `unit` times larger and remembers every line
// of text it draws: the items are what the product's own patterns match on each line's true
// text, the decoys every other word holding a digit (dates, times, versions, short numbers).
class ScreenCanvas {
public:
    ScreenCanvas(int logicalWidth, int logicalHeight, int unit);

    QPainter& painter() { return paint; }
    int width() const { return logicalWidth; }
    int height() const { return logicalHeight; }

    enum class Align { left, right, centre };
    // Draws one line whose baseline starts (left), ends (right) or is centred at `at`; gives
    // its advance width.
    double text(QPointF at, const QString& text, const QFont& font, const QColor& colour, Align align = Align::left);
    double spans(QPointF at, const QList<Span>& spans, const QFont& font, Align align = Align::left);
    // Word-wraps into lines of at most `width`, never inside a span the patterns match; gives
    // the baseline below the last line.
    double paragraph(QPointF firstBaseline, double width, double lineHeight, const QString& text, const QFont& font,
        const QColor& colour);
    // The lines `paragraph` would draw.
    static QStringList wrap(const QString& text, const QFont& font, double width);
    static double advance(const QString& text, const QFont& font);
    static QString elided(const QString& text, const QFont& font, double width);

    void fill(const QRectF& rect, const QBrush& brush, double radius = 0);
    void frame(const QRectF& rect, const QColor& colour, double radius = 0);
    void circle(QPointF centre, double radius, const QBrush& brush);

    // Ends the painting; the image carries 72 × unit dpi.
    QImage finish();
    const Truth& truth() const { return recorded; }

private:
    void record(const QString& text, const QList<QRectF>& logicalBoxes);

    int logicalWidth;
    int logicalHeight;
    int unit;
    QImage image;
    QPainter paint;
    Truth recorded;
};
