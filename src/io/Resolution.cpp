#include "io/Resolution.h"

#include <cmath>

namespace Resolution {

namespace {

constexpr double metresPerInch = 0.0254;
constexpr double pointsPerInch = 72;

}

int dotsPerMetre(double unit)
{
    return int(std::lround(pointsPerInch * unit / metresPerInch));
}

double dotsPerInch(double dotsPerMetre)
{
    return dotsPerMetre * metresPerInch;
}

void setUnit(QImage& image, double unit)
{
    const int dots = dotsPerMetre(unit);
    image.setDotsPerMeterX(dots);
    image.setDotsPerMeterY(dots);
}

// No screen has more than a few pixels per point. A resolution claiming more is damage or a
// scanner's print density; taken as a unit it would shrink the picture to a dot and swell every
// line drawn on it, so it counts as no resolution.
constexpr double maxUnit = 16;

double unitOf(std::optional<double> dpi)
{
    if (!dpi || !(*dpi > pointsPerInch))
        return 1;
    const double unit = std::round(*dpi / pointsPerInch);
    return unit > maxUnit ? 1 : std::max(1.0, unit);
}

int keptDotsPerMetre(std::optional<double> dpi)
{
    if (dpi && *dpi >= pointsPerInch && std::round(*dpi / pointsPerInch) <= maxUnit)
        return int(std::lround(*dpi / metresPerInch));
    return dotsPerMetre(unitOf(dpi));
}

}
