#pragma once

#include <QList>
#include <QRectF>

// Exact areas of unions of rectangles, for scoring blur rectangles against true item boxes.
namespace Coverage {

// The area of the union of `rectangles` inside `clip`.
double unionArea(const QList<QRectF>& rectangles, const QRectF& clip);
// The area covered by the union of `inside` and by none of `outside`.
double areaOutside(const QList<QRectF>& inside, const QList<QRectF>& outside);

}
