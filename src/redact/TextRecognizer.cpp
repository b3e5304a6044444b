/*
 * Maps a range of a line's text to the area of the glyphs wholly inside it.
 */
#include "redact/TextRecognizer.h"

std::optional<QRectF> RecognizedLine::boundingBox(qsizetype start, qsizetype length) const
{
    const qsizetype end = start + length;
    std::optional<QRectF> box;
    for (const RecognizedGlyph& glyph : glyphs) {
        const qsizetype glyphEnd = glyph.start + glyph.length;
        // A glyph spanning 3 to 5 is cut by a range that ends at 4, not by one that ends at 3 or
        // 5.
        const bool cutsGlyph = (glyph.start < start && start < glyphEnd) || (glyph.start < end && end < glyphEnd);
        if (cutsGlyph)
            return std::nullopt;
        if (glyph.start >= start && glyphEnd <= end)
            box = box ? box->united(glyph.box) : glyph.box;
    }
    return box;
}
