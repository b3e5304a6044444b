#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

// One detected line prepared for reading: grey, dark text on light, its contrast stretched to
// the full range, small text enlarged and a light margin around it. Lines on colour, light text
// on dark and grey on grey all reach the reader as black on white.
struct LineImage {
    QImage pixels; // Format_Grayscale8
    double upscale = 1; // pixels per image pixel
    // Where the image's origin lies in `pixels` coordinates, negated: an image point p sits at
    // p × upscale − origin.
    QPointF origin;

    // `enlarge` multiplies the enlargement the line's height calls for.
    static LineImage of(const QImage& grey, const QRect& box, int enlarge = 1);
};
