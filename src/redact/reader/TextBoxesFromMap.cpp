#include "redact/reader/TextBoxesFromMap.h"

#include <vector>

namespace {

// The values the model was trained with: a pixel above 0.3 is text, a region is kept when its
// mean is at least 0.6, and the core was shrunk by area × 1.5 / perimeter.
constexpr float textThreshold = 0.3f;
constexpr double regionThreshold = 0.6;
constexpr double unclipRatio = 1.5;
// Specks this small are noise, never a line.
constexpr int minimumSide = 2;

struct Region {
    int left, top, right, bottom; // inclusive
    double sum = 0;
    qsizetype count = 0;
};

// Flood-fills the 8-connected region of text pixels around `start`, marking it in `seen`.
Region regionAt(const float* probabilities, QSize size, qsizetype start, std::vector<bool>& seen, std::vector<qsizetype>& stack)
{
    const int width = size.width();
    Region region{int(start % width), int(start / width), int(start % width), int(start / width)};
    stack.assign(1, start);
    seen[start] = true;
    while (!stack.empty()) {
        const qsizetype at = stack.back();
        stack.pop_back();
        const int x = int(at % width), y = int(at / width);
        region.left = std::min(region.left, x);
        region.right = std::max(region.right, x);
        region.top = std::min(region.top, y);
        region.bottom = std::max(region.bottom, y);
        region.sum += probabilities[at];
        ++region.count;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= size.height())
                    continue;
                const qsizetype next = qsizetype(ny) * width + nx;
                if (!seen[next] && probabilities[next] > textThreshold) {
                    seen[next] = true;
                    stack.push_back(next);
                }
            }
        }
    }
    return region;
}

}

QList<QRectF> textBoxesFromMap(const float* probabilities, QSize size)
{
    QList<QRectF> boxes;
    if (size.isEmpty())
        return boxes;
    const qsizetype total = qsizetype(size.width()) * size.height();
    std::vector<bool> seen(std::size_t(total), false);
    std::vector<qsizetype> stack;
    for (qsizetype at = 0; at < total; ++at) {
        if (seen[at] || probabilities[at] <= textThreshold)
            continue;
        const Region region = regionAt(probabilities, size, at, seen, stack);
        const double width = region.right - region.left + 1;
        const double height = region.bottom - region.top + 1;
        if (std::min(width, height) < minimumSide || region.sum / double(region.count) < regionThreshold)
            continue;
        const double grow = width * height * unclipRatio / (2 * (width + height));
        boxes << QRectF(region.left, region.top, width, height).adjusted(-grow, -grow, grow, grow);
    }
    return boxes;
}
