#pragma once

#include <QImage>

class QScreen;

namespace ScreenScale {

// `image` with a resolution that says how many of its pixels make one point of `screen`:
// 72 dpi at scale 1, 144 dpi at scale 2.
QImage applied(QImage image, const QScreen* screen);

}
