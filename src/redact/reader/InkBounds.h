#pragma once

#include <QImage>
#include <QRect>

// Levels below this are ink.
inline constexpr int inkLevel = 128;
// ... and below this, the ink's smoothed edges as well.
inline constexpr int faintInkLevel = 192;

// The bounds of the ink (levels below `level`) of a grey image of dark text on light inside
// `box`, or an empty rectangle where there is none.
QRect inkBounds(const QImage& grey, const QRect& box, int level = inkLevel);
