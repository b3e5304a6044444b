#pragma once

#include <QColor>

// Contrast as the Web Content Accessibility Guidelines measure it, and colours moved just far
// enough to reach it: the texts and the states of our controls must stay readable in whatever
// light or dark palette the desktop gives.
namespace Contrast {

// At least this for text, and for the parts of a control that show its state.
inline constexpr double text = 4.5;
inline constexpr double control = 3.0;
// What a text colour of ours aims for: the soft edges of thin strokes fall short of their
// colour, and what the user sees must still reach `text`.
inline constexpr double textAim = 5.0;

// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminance(const QColor& color);
// 1 (the same) to 21 (black against white), whichever of the two is lighter.
double ratio(const QColor& a, const QColor& b);

// `color` with its hue kept and its lightness moved, away from `background`, only as far as
// it takes to reach `minimum` against it; at worst black or white.
QColor readable(const QColor& color, const QColor& background, double minimum = textAim);

// Black or white, whichever stands out more against `background`.
QColor blackOrWhite(const QColor& background);

}
