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

// The ink of one character in `box`: its solid ink (below `inkLevel`) and the smoothed edges
// (below `faintInkLevel`) within `reach` pixels of it. Faint pixels farther off are what is left
// of another row's characters once the line's edges were cleared, and would make the character
// look taller than it is. Where there is no solid ink, the faint ink alone.
QRect glyphInk(const QImage& grey, const QRect& box, int reach);
