#pragma once

#include <QImage>

class QScreen;

namespace ScreenScale {

// How many pixels make a metre at 72 points per inch: 2835 at scale 1, 5669 at scale 2.
int dotsPerMetre(const QScreen* screen);

// `image` with a resolution that says how many of its pixels make one point of `screen`:
// 72 dpi at scale 1, 144 dpi at scale 2.
QImage applied(QImage image, const QScreen* screen);

}
