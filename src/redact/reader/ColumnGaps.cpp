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

namespace {

QRectF boundsOf(const RecognizedLine& line)
{
    return line.boundingBox(0, line.text.size()).value_or(QRectF());
}

// Pieces read in separate boxes this close, in parts of their characters' height, are a blank
// apart; the cells of a table, even of a tightly set sheet, stand farther apart.
constexpr double blankJoin = 1.0;

// Whether `right` continues `left` on its row: their bands share most of the lower one's
// height, and `right` begins after `left` ends, no more than a blank's width after.
bool continues(const RecognizedLine& left, const RecognizedLine& right)
{
    const QRectF a = boundsOf(left), b = boundsOf(right);
    const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    const double gap = b.left() - a.right();
    const double height = std::max(medianHeight(left.glyphs), medianHeight(right.glyphs));
    return shared > 0.5 * std::min(a.height(), b.height()) && gap >= 0 && gap <= blankJoin * height;
}

}

QList<RecognizedLine> joinedOnTheirRows(const QList<RecognizedLine>& lines)
{
    QList<RecognizedLine> byLeft;
    for (const RecognizedLine& line : lines) {
        if (!line.glyphs.isEmpty())
            byLeft << line;
    }
    std::stable_sort(byLeft.begin(), byLeft.end(), [](const RecognizedLine& a, const RecognizedLine& b) { return boundsOf(a).left() < boundsOf(b).left(); });
    QList<RecognizedLine> joined;
    for (const RecognizedLine& line : byLeft) {
        const auto before = std::find_if(joined.begin(), joined.end(), [&](const RecognizedLine& run) { return continues(run, line); });
        if (before == joined.end()) {
            joined << line;
            continue;
        }
        const qsizetype offset = before->text.size() + 1;
        before->text += QLatin1Char(' ') + line.text;
        for (const RecognizedGlyph& glyph : line.glyphs)
            before->glyphs << RecognizedGlyph{glyph.start + offset, glyph.length, glyph.box};
    }
    return joined;
}
