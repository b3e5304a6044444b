/*
 * Measures areas by cutting the plane along the rectangles' edges: no edge passes through a grid
 * cell, so testing its centre settles the whole cell. Both public functions hand gridArea the
 * rectangles and a predicate, and overlaps count once because a cell is added at most once.
 */
#include "quality/Coverage.h"

#include <algorithm>
#include <vector>

namespace Coverage {

namespace {

std::vector<double> edges(const QList<QRectF>& rectangles, bool horizontal)
{
    std::vector<double> values;
    for (const QRectF& r : rectangles) {
        values.push_back(horizontal ? r.left() : r.top());
        values.push_back(horizontal ? r.right() : r.bottom());
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

bool contains(const QList<QRectF>& rectangles, double x, double y)
{
    return std::any_of(rectangles.begin(), rectangles.end(),
        [&](const QRectF& r) { return x > r.left() && x < r.right() && y > r.top() && y < r.bottom(); });
}

// Sums the cells of the grid that all the rectangles' edges make, tested at their centres.
template <typename Keep>
double gridArea(const QList<QRectF>& all, Keep keep)
{
    const std::vector<double> xs = edges(all, true);
    const std::vector<double> ys = edges(all, false);
    double area = 0;
    // Writing i + 1 < size, not i < size - 1, keeps the unsigned bound from wrapping on an empty
    // list, which gives area 0.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const double x = (xs[i] + xs[i + 1]) / 2;
            const double y = (ys[j] + ys[j + 1]) / 2;
            if (keep(x, y))
                area += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    }
    return area;
}

}

// Two 10 by 10 squares, one 5 to the right of the other, give columns at 0, 5, 10, 15 and three
// cells of 50, so 150.
double unionArea(const QList<QRectF>& rectangles, const QRectF& clip)
{
    QList<QRectF> clipped;
    for (const QRectF& r : rectangles) {
        const QRectF common = r.normalized() & clip;
        if (!common.isEmpty())
            clipped << common;
    }
    return gridArea(clipped, [&](double x, double y) { return contains(clipped, x, y); });
}

double areaOutside(const QList<QRectF>& inside, const QList<QRectF>& outside)
{
    // Both lists shape the grid, or a cell could be partly covered by `outside`.
    return gridArea(inside + outside, [&](double x, double y) { return contains(inside, x, y) && !contains(outside, x, y); });
}

}
