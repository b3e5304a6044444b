/*
 * Decides whether a finished mark is large enough to keep, with one Meaningful overload per
 * alternative of the shape variant; a new alternative does not compile until it gets one.
 */
#include "annotate/Annotation.h"

#include <cmath>

namespace {

// Comparisons are strict, so a NaN coordinate is never meaningful.
bool isLargerThanSpeck(const QRectF& rect)
{
    // Rectangles with negative sides count by size; 40 × 3 fails.
    return std::abs(rect.width()) > 3 && std::abs(rect.height()) > 3;
}

struct Meaningful {
    bool operator()(const Annotation::Arrow& arrow) const
    {
        return std::hypot(arrow.to.x() - arrow.from.x(), arrow.to.y() - arrow.from.y()) > 6;
    }
    bool operator()(const Annotation::Rect& box) const { return isLargerThanSpeck(box.rect); }
    bool operator()(const Annotation::Text& text) const { return !text.string.isEmpty(); }
    bool operator()(const Annotation::Highlight& mark) const { return isLargerThanSpeck(mark.rect); }
    bool operator()(const Annotation::Blur& blur) const { return isLargerThanSpeck(blur.rect); }
};

}

bool Annotation::isMeaningful() const
{
    return std::visit(Meaningful{}, shape);
}
