#pragma once

#include <QImage>
#include <optional>

// A picture's resolution says how many of its pixels make one point of the screen it shows: its
// unit, at 72 points per inch (144 dpi is a 2× screen). Every conversion between the two goes
// through here, so all of them round alike.
namespace Resolution {

// Dots per metre of `unit` pixels per point, to the nearest whole dot.
int dotsPerMetre(double unit);

// Dots per inch of a resolution in dots per metre.
double dotsPerInch(double dotsPerMetre);

// Gives `image` the resolution of `unit` pixels per point, across and down.
void setUnit(QImage& image, double unit);

// The unit of a horizontal resolution: dpi ÷ 72, rounded half away from zero; 1 without a
// resolution, below 72 dpi, or for a unit above 16, which no screen has.
double unitOf(std::optional<double> dpi);

// The resolution a copy of a picture keeps, in dots per metre: its own when it makes a unit (a
// capture of a 1.5× screen is 108 dpi, of a 1.25× one 90 dpi), else that of its unit.
int keptDotsPerMetre(std::optional<double> dpi);

}
