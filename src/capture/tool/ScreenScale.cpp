#include "ScreenScale.h"

#include <QScreen>
#include <cmath>

namespace ScreenScale {

QImage applied(QImage image, const QScreen* screen)
{
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const int dotsPerMetre = int(std::lround(72.0 * ratio / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

}
