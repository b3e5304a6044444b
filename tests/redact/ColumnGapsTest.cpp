#include "redact/reader/ColumnGaps.h"

#include "GlyphLayout.h"

#include <gtest/gtest.h>

namespace {

// Characters 20 high stand 2 apart, a blank 14, and each '_' puts 12 more between them.
TEST(ColumnGaps, ALineIsCutWhereItsCharactersStandAColumnApart)
{
    struct Case {
        const char16_t* layout;
        std::vector<const char16_t*> pieces;
    };
    const Case cases[] = {
        // A table row: the amount, the date and the status in cells apart.
        {u"₴1 099,00___28.03.2024____Оплачено", {u"₴1 099,00", u"28.03.2024", u"Оплачено"}},
        // Blanks between words and groups of digits, written or not, are no column's gap.
        {u"Сума 12 500,00 грн", {u"Сума 12 500,00 грн"}},
        {u"9_990_₴ за місяць", {u"9_990_₴ за місяць"}},
        {u"a__b", {u"a__b"}},
        {u"x", {u"x"}},
    };
    for (const Case& c : cases) {
        const RecognizedLine line = readAs(QString::fromUtf16(c.layout)).line;
        SCOPED_TRACE(line.text.toStdString());
        QStringList texts;
        for (const RecognizedLine& piece : splitAtColumnGaps(line)) {
            texts << piece.text;
            // Each piece's characters keep their boxes and their places in its text.
            for (const RecognizedGlyph& glyph : piece.glyphs) {
                const auto original = std::find_if(line.glyphs.begin(), line.glyphs.end(), [&](const RecognizedGlyph& g) { return g.box == glyph.box; });
                ASSERT_NE(original, line.glyphs.end());
                EXPECT_EQ(piece.text.mid(glyph.start, glyph.length), line.text.mid(original->start, original->length));
            }
        }
        QStringList expected;
        for (const char16_t* text : c.pieces)
            expected << QString::fromUtf16(text).remove(QLatin1Char('_'));
        EXPECT_EQ(texts, expected);
    }
}

}
