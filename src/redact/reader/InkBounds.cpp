/*
 * Scans a grey image for the tight box around its dark pixels; a glyph takes two scans, solid ink
 * first, then faint ink near it.
 */
#include "redact/reader/InkBounds.h"

#include <algorithm>

QRect inkBounds(const QImage& grey, const QRect& box, int level)
{
    const QRect inside = box & grey.rect();
    // The edges start crossed, so the first ink pixel sets all four, and they stay crossed where
    // none is found.
    int left = inside.right() + 1, right = inside.left() - 1, top = inside.bottom() + 1, bottom = inside.top() - 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // One byte is read per pixel, so the image must be 8-bit.
        const uchar* row = grey.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (row[x] < level) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

QRect glyphInk(const QImage& grey, const QRect& box, int reach)
{
    const QRect solid = inkBounds(grey, box, inkLevel);
    if (solid.isEmpty())
        return inkBounds(grey, box, faintInkLevel);
    // With a reach of 2, solid ink at x 10 to 14 is searched from 8 to 16, within the box.
    return inkBounds(grey, solid.adjusted(-reach, -reach, reach, reach) & box, faintInkLevel);
}
