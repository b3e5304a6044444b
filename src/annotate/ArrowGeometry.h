#pragma once

#include "annotate/Annotation.h"

#include <QPointF>
#include <QPolygonF>

// Where an arrow's shaft ends and its head lies: the head is 4.5 × the width long (at least
// 12 pixels, at most 0.6 of the arrow), its sides 0.42 rad off the shaft, and the shaft stops
// 0.7 of the head before the tip so its round cap hides under the head.
struct ArrowGeometry {
    QPointF shaftEnd;
    QPolygonF head; // tip first

    static ArrowGeometry of(const Annotation::Arrow& arrow);
};
