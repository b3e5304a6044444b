#pragma once

#include <QImage>
#include <QRect>

// Tells the hryvnia sign from the 2 the recognition models read it as, by its build: the sign
// has bars across its whole width in its middle half and a curve at its foot, where a 2 has its
// base bar and only a slanting stroke in the middle.
namespace SignShape {

// Whether the ink inside `box` of `grey` (Format_Grayscale8, dark text on light) is built like
// the hryvnia sign.
bool looksLikeHryvnia(const QImage& grey, const QRect& box);

}
