#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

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
    const auto [darker, lighter] = std::minmax(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor over(const QColor& color, const QColor& background)
{
    const QColor top = color.toRgb();
    const QColor bottom = background.toRgb();
    const double alpha = top.alphaF();
    const auto mix = [alpha](double front, double back) { return front * alpha + back * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

QColor readable(const QColor& color, const QColor& background, double minimum)
{
    QColor moved = color.toHsl();
    moved.setAlpha(255);
    const QColor target = blackOrWhite(background);
    const double direction = target.lightnessF() > 0.5 ? lightnessStep : -lightnessStep;
    // A grey has no hue (-1), which setHslF does not take back.
    const float hue = std::max(0.0f, moved.hslHueF());
    double lightness = moved.lightnessF();
    while (ratio(moved, background) < minimum) {
        lightness += direction;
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
