#include "redact/reader/InkBounds.h"

#include <gtest/gtest.h>

namespace {

// A white line image with a black stroke at x 10-12, y 5-14, a grey smoothed edge on the row
// below it (level 170) and a lighter one further down (level 230).
QImage stroke()
{
    QImage image(40, 30, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 5; y <= 14; ++y) {
        for (int x = 10; x <= 12; ++x)
            image.scanLine(y)[x] = 0;
    }
    image.scanLine(15)[11] = 170;
    image.scanLine(16)[11] = 230;
    return image;
}

TEST(InkBounds, TheInkInsideTheBoxAtTheLevelAsked)
{
    struct Case {
        QRect box;
        int level;
        QRect ink;
    };
    const Case cases[] = {
        // A box as tall as the whole line: the stroke alone, or with its smoothed edge.
        {QRect(0, 0, 40, 30), inkLevel, QRect(QPoint(10, 5), QPoint(12, 14))},
        {QRect(0, 0, 40, 30), faintInkLevel, QRect(QPoint(10, 5), QPoint(12, 15))},
        // A box that cuts the stroke, or reaches past the image.
        {QRect(11, 8, 10, 3), inkLevel, QRect(QPoint(11, 8), QPoint(12, 10))},
        {QRect(-5, -5, 100, 100), inkLevel, QRect(QPoint(10, 5), QPoint(12, 14))},
        // No ink in the box.
        {QRect(20, 0, 10, 30), faintInkLevel, QRect()},
        {QRect(11, 16, 3, 3), faintInkLevel, QRect()},
    };
    const QImage image = stroke();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.x()) + "," + std::to_string(c.box.y()) + " level " + std::to_string(c.level));
        EXPECT_EQ(inkBounds(image, c.box, c.level), c.ink);
    }
}

// A character's ink takes its own smoothed edges, not the faint remains of another row's
// characters a few pixels off.
TEST(InkBounds, ACharactersInkIsItsStrokeAndTheSmoothedEdgesNextToIt)
{
    struct Case {
        const char* what;
        int reach;
        QRect ink;
    };
    const Case cases[] = {
        {"the smoothed edge 1 below is the stroke's", 1, QRect(QPoint(10, 5), QPoint(12, 15))},
        {"a faint speck 6 above is not", 1, QRect(QPoint(10, 5), QPoint(12, 15))},
        {"it is, where the reach is as far", 6, QRect(QPoint(10, 0), QPoint(12, 15))},
    };
    QImage image = stroke();
    image.scanLine(0)[11] = 150; // the faint foot of a character of the row above
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(glyphInk(image, QRect(0, 0, 40, 30), c.reach), c.ink);
    }
    // Where there is no stroke, the faint ink alone.
    QImage faint(20, 20, QImage::Format_Grayscale8);
    faint.fill(255);
    faint.scanLine(4)[3] = 160;
    EXPECT_EQ(glyphInk(faint, faint.rect(), 1), QRect(3, 4, 1, 1));
}

}
