#pragma once

#include "io/WriteResult.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The program's mark, drawn from vector outlines at every size: a rounded square carrying the
// letters "LM". No image file of it is stored anywhere.
namespace Logo {

// sRGB (0, 122, 255).
QColor brand();

// The mark as an n × n image, or a null image when no bitmap could be made. `isTemplate` gives
// the one-colour variant: a black square with the letters cut out as transparent holes.
// `inset` is the transparent margin on each side as a fraction of the side.
QImage image(int pixels, bool isTemplate, double inset = 0);

// The tray mark for panels that show icons as they are (every X11 tray): the brand-coloured
// square with white letters, which stands out on dark and light panels alike.
QIcon trayImage();

// Fills `dir` (created with its missing parents) with the ten icon files of the icon set,
// 16 to 1024 pixels, replacing files already there. A file that cannot be made is skipped;
// the first such failure is the result.
WriteResult writeIconset(const QString& dir);

}
