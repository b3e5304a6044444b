#pragma once

#include <QColor>

// Contrast as the Web Content Accessibility Guidelines measure it, and colours moved just far
// enough to reach it: the texts and the states of our controls must stay readable in whatever
// light or dark palette the desktop gives.
namespace Contrast {

// At least this for text, and for the parts of a control that show its state.
inline constexpr double text = 4.5;
inline constexpr double control = 3.0;

// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminance(const QColor& color);
// 1 (the same) to 21 (black against white), whichever of the two is lighter.
double ratio(const QColor& a, const QColor& b);
// `color` over `background` by its own alpha, opaque.
QColor over(const QColor& color, const QColor& background);

// `color` with its hue kept and its lightness moved, away from `background`, only as far as
// it takes to reach `minimum` against it; at worst black or white.
QColor readable(const QColor& color, const QColor& background, double minimum = text);

// Black or white, whichever stands out more against `background`.
QColor blackOrWhite(const QColor& background);

}
