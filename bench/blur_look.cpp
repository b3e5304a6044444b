// Pictures of the blur, before and after: a profile card (a drawn face and a few lines of text)
// light and dark, at 1× and 2×, with the face and one line of text blurred, once as squares of
// their own means (the old blur) and once as the editor exports its mosaic now.
//
//   bench_blur_look FOLDER
#include "support/BlurAttack.h"

#include "annotate/Renderer.h"
#include "io/PngWriter.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

struct Look {
    const char* name;
    QColor paper;
    QColor ink;
    QColor wall;
};

// A head and shoulders in front of a wall, filling `frame`.
void drawFace(QPainter& painter, const QRectF& frame, const Look& look)
{
    // The clip, the render hint, the pen and the brush set below are undone by restore(), so the
    // text drawn later on the same painter is not clipped to the frame.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(frame);
    QLinearGradient wall(frame.topLeft(), frame.bottomRight());
    wall.setColorAt(0, look.wall.lighter(115));
    wall.setColorAt(1, look.wall.darker(125));
    painter.fillRect(frame, wall);
    // Sizes are fractions of the frame's width, so the face keeps its proportions. For the 150 ×
    // 190 frame at (24, 24) the centre is (99, 119) raised by 12, that is (99, 107).
    const double w = frame.width();
    const QPointF centre = frame.center() - QPointF(0, 0.08 * w);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 70, 110)); // shoulders
    // The ellipse reaches below the frame and the clip cuts it: with a width of 150 it runs from y
    // = 176.5 to 266.5, while the frame ends at 214.
    painter.drawEllipse(QRectF(frame.left() + 0.05 * w, frame.bottom() - 0.25 * w, 0.9 * w, 0.6 * w));
    painter.setBrush(QColor(214, 160, 128)); // neck
    // Painted before the head, which then covers the top of the neck.
    painter.drawRect(QRectF(centre.x() - 0.1 * w, centre.y() + 0.2 * w, 0.2 * w, 0.25 * w));
    // The gradient's centre lies up and to the left of the head's, so the light seems to fall from
    // there.
    QRadialGradient skin(centre - QPointF(0.08 * w, 0.1 * w), 0.45 * w);
    skin.setColorAt(0, QColor(245, 205, 175));
    skin.setColorAt(1, QColor(196, 138, 106));
    painter.setBrush(skin);
    painter.drawEllipse(centre, 0.27 * w, 0.34 * w);
    // A crescent: the first curve goes over the crown from left to right, the second comes back
    // lower and closes it. In the middle it spans from about 0.33 w down to 0.16 w above the
    // centre.
    QPainterPath hair;
    hair.moveTo(centre + QPointF(-0.29 * w, 0.02 * w));
    hair.cubicTo(centre + QPointF(-0.33 * w, -0.45 * w), centre + QPointF(0.33 * w, -0.45 * w), centre + QPointF(0.29 * w, 0.02 * w));
    hair.cubicTo(centre + QPointF(0.2 * w, -0.22 * w), centre + QPointF(-0.2 * w, -0.22 * w), centre + QPointF(-0.29 * w, 0.02 * w));
    painter.setBrush(QColor(70, 44, 30));
    painter.drawPath(hair);
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye = centre + QPointF(side * 0.1 * w, -0.02 * w);
        painter.setBrush(Qt::white);
        painter.drawEllipse(eye, 0.055 * w, 0.03 * w);
        painter.setBrush(QColor(60, 90, 60));
        painter.drawEllipse(eye, 0.025 * w, 0.025 * w);
        painter.setPen(QPen(QColor(60, 40, 28), 0.02 * w, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(eye + QPointF(-0.06 * w, -0.06 * w), eye + QPointF(0.06 * w, -0.07 * w));
        // Takes the brow's pen away again; otherwise the second eye would be drawn with a brown
        // outline.
        painter.setPen(Qt::NoPen);
    }
    painter.setPen(QPen(QColor(170, 60, 60), 0.025 * w, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200°
    // over 140° to 340° is the lower part of the ellipse, a smile.
    painter.drawArc(QRectF(centre.x() - 0.1 * w, centre.y() + 0.08 * w, 0.2 * w, 0.1 * w), 200 * 16, 140 * 16);
    painter.restore();
}

// The picture and the two areas to blur, which are in the picture's own pixels, already multiplied
// by the scale.
struct Card {
    QImage screen;
    QRectF face;
    QRectF line;
};

Card drawCard(const Look& look, int scale)
{
    Card card;
    card.screen = QImage(QSize(640, 300) * scale, QImage::Format_RGB32);
    card.screen.fill(look.paper);
    QPainter painter(&card.screen);
    // Everything below is laid out on a 640 × 300 card; at 2× the painter enlarges it, so shapes
    // and glyphs are drawn at the higher resolution and not stretched afterwards.
    painter.scale(scale, scale);
    card.face = QRectF(24, 24, 150, 190);
    drawFace(painter, card.face, look);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(look.ink);
    painter.drawText(QPointF(200, 52), QStringLiteral("Olena Kovalenko"));
    font.setPixelSize(14);
    font.setBold(false);
    painter.setFont(font);
    const char* lines[] = {"Phone: +380 67 482 19 03", "E-mail: olena.kovalenko@example.com", "Card: 4149 6093 2817 5540",
                           "Balance: $12,480.16", "Member since 2019"};
    for (int i = 0; i < 5; ++i)
        painter.drawText(QPointF(200, 90 + 26 * i), QString::fromLatin1(lines[i]));
    // Painting ends before the card is handed back, since the painter works on the card's own
    // image.
    painter.end();
    // The face and the card number, as a user or auto-blur would mark them.
    const QFontMetricsF metrics(font);
    // `font` is still the 14 px regular one the lines were drawn with, so the measured prefix
    // gives the place where the number starts. Changing the font before this point would move the
    // box off the text.
    const double numberX = 200 + metrics.horizontalAdvance(QStringLiteral("Card: "));
    // The card number is on the line with index 2, so its baseline is 90 + 52 = 142. This must
    // follow the spacing in the loop above and the order of `lines`.
    const double baseline = 90 + 2 * 26;
    card.line = QRectF(numberX - 2, baseline - metrics.ascent() - 1,
                       metrics.horizontalAdvance(QStringLiteral("4149 6093 2817 5540")) + 4, metrics.ascent() + metrics.descent() + 2);
    // The painter's scale affected only the drawing, so the areas are scaled here by hand: at 2×
    // the face becomes 300 × 380 at (48, 48).
    for (QRectF* region : {&card.face, &card.line})
        *region = QRectF(region->topLeft() * scale, region->size() * scale);
    return card;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::printf("usage: bench_blur_look FOLDER\n");
        return 2;
    }
    const QString folder = app.arguments()[1];
    QDir().mkpath(folder);
    const Look looks[] = {
        {"light", QColor(255, 255, 255), QColor(29, 29, 31), QColor(170, 190, 205)},
        {"dark", QColor(30, 30, 30), QColor(232, 232, 232), QColor(80, 92, 104)},
    };
    for (const Look& look : looks) {
        for (const int scale : {1, 2}) {
            const Card card = drawCard(look, scale);
            // The side of a square grows with the scale but is at least 10 pixels: 10 at 1×, where
            // 7 would be too small, and 14 at 2×. Both pictures use the same value.
            const double block = std::max(7.0 * scale, 10.0);
            QImage before = card.screen;
            // Each pass works on the result of the one before, so `before` ends with both areas
            // blurred while card.screen stays sharp for the export and the first file.
            for (const QRectF& region : {card.face, card.line})
                before = BlurAttack::withSquareMeans(before, region, block);
            const std::optional<QImage> after = Renderer::exportImage(
                card.screen, Renderer::pixelate(card.screen, block),
                {{Annotation::Blur{card.face}}, {Annotation::Blur{card.line}}}, scale);
            const QString stem = folder + QStringLiteral("/%1-%2x-").arg(QLatin1String(look.name)).arg(scale);
            // The chain stops at the first failure, and `after` is tested before it is
            // dereferenced, because the export may return nothing. The message "not written"
            // therefore means that at least one of the three files was not made.
            const bool written = PngWriter::write(card.screen, stem + QStringLiteral("sharp.png")).ok()
                && PngWriter::write(before, stem + QStringLiteral("before.png")).ok() && after
                && PngWriter::write(*after, stem + QStringLiteral("after.png")).ok();
            std::printf("%s %s\n", qPrintable(stem), written ? "sharp, before, after" : "not written");
        }
    }
    return 0;
}
