/*
 * Turns a screen's device pixel ratio into an image's stored resolution, with a null screen
 * counting as scale 1.
 */
#include "ScreenScale.h"

#include <QScreen>
#include <cmath>

namespace ScreenScale {

int dotsPerMetre(const QScreen* screen)
{
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return int(std::lround(72.0 * ratio / 0.0254));
}

QImage applied(QImage image, const QScreen* screen)
{
    image.setDotsPerMeterX(dotsPerMetre(screen));
    image.setDotsPerMeterY(dotsPerMetre(screen));
    return image;
}

}
