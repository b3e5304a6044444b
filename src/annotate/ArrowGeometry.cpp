/*
 * Computes an arrow's shaft end and head by stepping back from the tip along its direction.
 */
#include "annotate/ArrowGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double headHalfAngle = 0.42;
constexpr double headLengthPerWidth = 4.5;
constexpr double minimumHeadLength = 12;
constexpr double maximumHeadShare = 0.6;
constexpr double shaftShortening = 0.7;

QPointF backFrom(QPointF tip, double angle, double distance)
{
    return {tip.x() - std::cos(angle) * distance, tip.y() - std::sin(angle) * distance};
}

}

ArrowGeometry ArrowGeometry::of(const Annotation::Arrow& arrow)
{
    const double dx = arrow.to.x() - arrow.from.x();
    const double dy = arrow.to.y() - arrow.from.y();
    const double angle = std::atan2(dy, dx);
    // Length 100 and width 4 give min(60, max(18, 12)) = 18; length 10 gives 6, so a short arrow
    // keeps some shaft. With both ends equal, the head length is 0 and all points fall on the tip.
    const double headLength = std::min(maximumHeadShare * std::hypot(dx, dy),
                                       std::max(headLengthPerWidth * arrow.width, minimumHeadLength));
    return {
        backFrom(arrow.to, angle, shaftShortening * headLength),
        QPolygonF{{arrow.to, backFrom(arrow.to, angle - headHalfAngle, headLength),
                   backFrom(arrow.to, angle + headHalfAngle, headLength)}},
    };
}
