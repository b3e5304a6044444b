#include "redact/reader/SignShape.h"

#include "redact/reader/InkBounds.h"

#include <algorithm>

namespace SignShape {

namespace {

// A bar crosses at least this share of the glyph's width: the sign's bars span the whole of
// it; a 2's slanting stroke, half at most.
constexpr double barShare = 0.75;
// A 2's base bar is its widest part; the curve at the sign's foot stays short of the full width.
constexpr double baseShare = 0.9;
// Below this many rows of ink the shape cannot be told.
constexpr int minimumHeight = 8;

// The longest run of ink in row `y` between `left` and `right` inclusive.
int longestRun(const QImage& grey, int y, int left, int right)
{
    const uchar* row = grey.constScanLine(y);
    int longest = 0;
    for (int x = left, run = 0; x <= right; ++x) {
        run = row[x] < inkLevel ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}

bool looksLikeHryvnia(const QImage& grey, const QRect& box)
{
    const QRect ink = inkBounds(grey, box & grey.rect());
    if (ink.height() < minimumHeight)
        return false;
    const auto hasBar = [&](int from, int to, double share) {
        for (int y = from; y <= to; ++y) {
            if (longestRun(grey, y, ink.left(), ink.right()) >= share * ink.width())
                return true;
        }
        return false;
    };
    const int h = ink.height();
    const int footRows = std::max(1, qRound(0.15 * h));
    return hasBar(ink.top() + h / 4, ink.top() + 3 * h / 4, barShare) && !hasBar(ink.bottom() - footRows + 1, ink.bottom(), baseShare);
}

}
