/*
 * Checks contrast arithmetic on fixed colours: the ratio of two colours, the shifting of a colour
 * until it is readable on a ground, and the choice between black and white. The second test
 * measures its results with the same ratio() that the first one checks against known values.
 */
#include "ui/Contrast.h"

#include <gtest/gtest.h>

namespace {

// The guidelines divide the lighter luminance plus 0.05 by the darker plus 0.05: black and white
// give 1.05 / 0.05 = 21 in either order, equal colours 1.
TEST(Contrast, RatiosAreThoseOfTheGuidelines)
{
    const struct {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(119, 119, 119), Qt::white, 4.48},
        {QColor(255, 59, 48), QColor(239, 239, 239), 3.08},
        {QColor(48, 140, 198), Qt::white, 3.69},
        {Qt::gray, Qt::gray, 1.0},
    };
    for (const auto& [a, b, ratio] : cases)
        EXPECT_NEAR(Contrast::ratio(a, b), ratio, 0.01) << a.name().toStdString() << " " << b.name().toStdString();
}

// Each colour moves only as far as it must, keeps its hue, and goes the way of more contrast:
// darker on a light ground, lighter on a dark one.
TEST(Contrast, ReadableColoursReachTheMinimumAndNoFurther)
{
    const struct {
        QColor color;
        QColor ground;
        double minimum;
    } cases[] = {
        {QColor(255, 59, 48), QColor(239, 239, 239), Contrast::text},
        {QColor(255, 59, 48), QColor(53, 53, 53), Contrast::text},
        {QColor(48, 140, 198), Qt::white, Contrast::text},
        {QColor(30, 90, 160), QColor(42, 42, 42), Contrast::control},
        {QColor(128, 128, 128), QColor(239, 239, 239), Contrast::text},
        {Qt::white, QColor(255, 255, 200), Contrast::text},
    };
    for (const auto& [color, ground, minimum] : cases) {
        SCOPED_TRACE(color.name().toStdString() + " on " + ground.name().toStdString());
        const QColor moved = Contrast::readable(color, ground, minimum);
        EXPECT_GE(Contrast::ratio(moved, ground), minimum);
        // Without this upper bound, a jump straight to black or white could pass the check above.
        EXPECT_LT(Contrast::ratio(moved, ground), minimum + 0.25);
        EXPECT_EQ(moved.alpha(), 255);
        // Greys have no hue to keep: hslHue() is -1 for them.
        if (color.hslSaturation() > 0) {
            EXPECT_NEAR(moved.hslHue(), color.hslHue(), 5);
        }
        // The value only has to part the table's grounds: the grey of 53 has a relative luminance
        // near 0.04, that of 239 about 0.86.
        const bool lightGround = Contrast::luminance(ground) > 0.2;
        EXPECT_EQ(moved.lightness() < color.lightness(), lightGround);
    }
    // Already readable: left as it is.
    EXPECT_EQ(Contrast::readable(Qt::black, Qt::white), QColor(Qt::black));
}

TEST(Contrast, BlackOrWhiteIsTheOneThatStandsOut)
{
    EXPECT_EQ(Contrast::blackOrWhite(QColor(40, 40, 40)), QColor(Qt::white));
    // The HSL lightness here is only 100 of 255, yet the luminance is high enough for black to
    // stand out more.
    EXPECT_EQ(Contrast::blackOrWhite(QColor(200, 200, 0)), QColor(Qt::black));
}

}
