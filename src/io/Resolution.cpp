/*
 * Converts between pixels per point and whole dots per metre; the final rounding absorbs the lost
 * fraction: unit 2 becomes 5669, then 143.99 dpi, then 2 again.
 */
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

double unitOf(std::optional<double> dpi)
{
    // The negated comparison also sends NaN to 1.
    if (!dpi || !(*dpi > pointsPerInch))
        return 1;
    return std::max(1.0, std::round(*dpi / pointsPerInch));
}

}
