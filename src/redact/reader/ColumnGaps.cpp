#include "redact/reader/ColumnGaps.h"

#include <algorithm>

namespace {

// Characters this far apart, in parts of the line's median character height, stand in different
// columns: well past the widest blank between words or groups of digits.
constexpr double columnGap = 1.6;

double medianHeight(const QList<RecognizedGlyph>& glyphs)
{
    QList<double> heights;
    for (const RecognizedGlyph& glyph : glyphs)
        heights << glyph.box.height();
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// The characters [first, end) of `line` as a line of their own.
RecognizedLine piece(const RecognizedLine& line, qsizetype first, qsizetype end)
{
    const qsizetype from = line.glyphs[first].start;
    const RecognizedGlyph& last = line.glyphs[end - 1];
    RecognizedLine part{line.text.mid(from, last.start + last.length - from), {}};
    for (qsizetype i = first; i < end; ++i)
        part.glyphs << RecognizedGlyph{line.glyphs[i].start - from, line.glyphs[i].length, line.glyphs[i].box};
    return part;
}

}

QList<RecognizedLine> splitAtColumnGaps(const RecognizedLine& line)
{
    if (line.glyphs.size() < 2)
        return {line};
    const double gap = columnGap * medianHeight(line.glyphs);
    QList<RecognizedLine> pieces;
    qsizetype first = 0;
    for (qsizetype i = 1; i < line.glyphs.size(); ++i) {
        if (line.glyphs[i].box.left() - line.glyphs[i - 1].box.right() > gap) {
            pieces << piece(line, first, i);
            first = i;
        }
    }
    pieces << piece(line, first, line.glyphs.size());
    return pieces;
}
