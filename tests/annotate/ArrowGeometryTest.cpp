#include "annotate/ArrowGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ArrowCase {
    QPointF from;
    QPointF to;
    double width;
    double headLength;
};

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double angleBetween(QPointF u, QPointF v)
{
    return std::acos((u.x() * v.x() + u.y() * v.y()) / (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y())));
}

}

TEST(ArrowGeometryTest, HeadLengthIsCappedAndTheShaftStopsUnderTheHead)
{
    const ArrowCase cases[] = {
        {{0, 0}, {10, 0}, 6, 6},          // capped at 0.6 of the arrow
        {{0, 0}, {0, 200}, 2, 12},        // the 12-pixel minimum
        {{300, 300}, {200, 200}, 6, 27},  // 4.5 × the width, pointing up-left
        {{5, 5}, {5, 5}, 6, 0},           // no length: no head, no shaft
    };
    for (const ArrowCase& c : cases) {
        const ArrowGeometry geometry = ArrowGeometry::of({c.from, c.to, Qt::red, c.width});
        ASSERT_EQ(geometry.head.size(), 3);
        EXPECT_EQ(geometry.head[0], c.to);
        EXPECT_NEAR(distance(geometry.head[1], c.to), c.headLength, 1e-9);
        EXPECT_NEAR(distance(geometry.head[2], c.to), c.headLength, 1e-9);
        EXPECT_NEAR(distance(geometry.shaftEnd, c.to), 0.7 * c.headLength, 1e-9);
        if (c.headLength == 0)
            continue;
        // The shaft end lies on the arrow, between its ends.
        EXPECT_NEAR(distance(c.from, geometry.shaftEnd) + distance(geometry.shaftEnd, c.to), distance(c.from, c.to), 1e-9);
        // Each side of the head leaves the tip 0.42 rad off the shaft, on opposite sides.
        const QPointF back = c.from - c.to;
        EXPECT_NEAR(angleBetween(geometry.head[1] - c.to, back), 0.42, 1e-9);
        EXPECT_NEAR(angleBetween(geometry.head[2] - c.to, back), 0.42, 1e-9);
        EXPECT_NEAR(angleBetween(geometry.head[1] - c.to, geometry.head[2] - c.to), 0.84, 1e-9);
    }
}
