/*
 * Measures contrast from relative luminance and searches for a readable colour by stepping
 * lightness in HSL until the ratio suffices.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

// Undoes the sRGB transfer curve, as luminance weights apply to linear light only.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A small step in lightness; 1/255 changes a channel by about one level.
constexpr double lightnessStep = 1.0 / 255;

}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The 0.05 also keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readable(const QColor& color, const QColor& background, double minimum)
{
    QColor moved = color.toHsl();
    moved.setAlpha(255);
    const QColor target = blackOrWhite(background);
    // The background alone sets the direction: on white the target is black, so lightness falls by
    // 1/255 a step.
    const double direction = target.lightnessF() > 0.5 ? lightnessStep : -lightnessStep;
    // A grey has no hue (-1), which setHslF does not take back.
    const float hue = std::max(0.0f, moved.hslHueF());
    double lightness = moved.lightnessF();
    while (ratio(moved, background) < minimum) {
        lightness += direction;
        // Running out of lightness ends the loop, even if the target itself misses the minimum.
        if (lightness <= 0 || lightness >= 1)
            return target;
        moved.setHslF(hue, moved.hslSaturationF(), float(lightness));
    }
    return moved.toRgb();
}

QColor blackOrWhite(const QColor& background)
{
    return ratio(Qt::white, background) >= ratio(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
}

}
