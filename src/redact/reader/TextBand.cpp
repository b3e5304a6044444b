#include "redact/reader/TextBand.h"

#include <algorithm>
#include <optional>

namespace {

// How far, in parts of the line's character height, a character may reach above or below the
// band.
constexpr double bandRoom = 0.35;
// ... and how far below it a character without a descender may reach: its smoothed foot.
constexpr double footRoom = 0.1;

// The median of `values`, which must not be empty.
double medianOf(QList<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

bool reachesBelowTheLine(QStringView characters)
{
    static const QString descending = QStringLiteral(u"gjpqyQ@,;()[]{}|_$/\\µąęįųçşţрудфцщДЦЩ");
    return std::any_of(characters.begin(), characters.end(), [](QChar c) { return descending.contains(c); });
}

// Each character's box cut to the band of the line's median top and bottom, with `roomAbove`
// and `roomBelow` (in parts of the band's height) for the character's text.
template<typename RoomBelow>
void keepToBand(RecognizedLine& line, double roomAbove, RoomBelow roomBelow)
{
    if (line.glyphs.isEmpty())
        return;
    QList<double> tops, bottoms;
    for (const RecognizedGlyph& glyph : line.glyphs) {
        tops << glyph.box.top();
        bottoms << glyph.box.bottom();
    }
    const double top = medianOf(tops), bottom = medianOf(bottoms);
    const double height = bottom - top;
    for (RecognizedGlyph& glyph : line.glyphs) {
        const double clippedTop = std::max(glyph.box.top(), top - roomAbove * height);
        const double below = roomBelow(QStringView(line.text).mid(glyph.start, glyph.length));
        const double clippedBottom = std::min(glyph.box.bottom(), bottom + below * height);
        if (clippedBottom > clippedTop)
            glyph.box = QRectF(glyph.box.left(), clippedTop, glyph.box.width(), clippedBottom - clippedTop);
    }
}

}

void keepToTextBand(RecognizedLine& line)
{
    keepToBand(line, bandRoom, [](QStringView) { return bandRoom; });
}

void keepFeetOnTheLine(RecognizedLine& line)
{
    keepToBand(line, bandRoom, [](QStringView characters) { return reachesBelowTheLine(characters) ? bandRoom : footRoom; });
}

void keepToInk(RecognizedLine& line, const QList<QRectF>& inkBoxes)
{
    for (RecognizedGlyph& glyph : line.glyphs) {
        std::optional<QRectF> ink;
        for (const QRectF& box : inkBoxes) {
            const double middle = box.center().x();
            if (middle >= glyph.box.left() && middle <= glyph.box.right())
                ink = ink ? ink->united(box) : box;
        }
        const double top = ink ? std::max(glyph.box.top(), ink->top()) : glyph.box.top();
        const double bottom = ink ? std::min(glyph.box.bottom(), ink->bottom()) : glyph.box.bottom();
        if (bottom > top)
            glyph.box = QRectF(glyph.box.left(), top, glyph.box.width(), bottom - top);
    }
}
