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

// `text` laid out as the reader returns it, moved by (dx, dy).
RecognizedLine placed(const char16_t* text, double dx, double dy)
{
    RecognizedLine line = readAs(QString::fromUtf16(text)).line;
    for (RecognizedGlyph& glyph : line.glyphs)
        glyph.box.translate(dx, dy);
    return line;
}

// "+380 50 822 70" ends at 166; a blank's width on is 180.
TEST(ColumnGaps, PiecesOfOneRunReadInSeparateBoxesAreOneLine)
{
    struct Case {
        const char* what;
        QList<RecognizedLine> lines;
        QStringList texts;
    };
    const RecognizedLine phone = placed(u"+380 50 822 70", 0, 0);
    const Case cases[] = {
        {"a blank apart on the row", {phone, placed(u"35", 180, 0)}, {"+380 50 822 70 35"}},
        {"given right to left", {placed(u"35", 180, 2), phone}, {"+380 50 822 70 35"}},
        // Table cells, however tightly set, stand farther apart than a blank.
        {"more than a blank apart", {phone, placed(u"35", 192, 0)}, {"+380 50 822 70", "35"}},
        {"a column apart", {phone, placed(u"35", 210, 0)}, {"+380 50 822 70", "35"}},
        {"on the next row", {phone, placed(u"35", 180, 24)}, {"+380 50 822 70", "35"}},
        {"over it", {phone, placed(u"35", 150, 0)}, {"+380 50 822 70", "35"}},
        {"three pieces", {placed(u"70", 180, 0), phone, placed(u"35", 216, 0)}, {"+380 50 822 70 70 35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<RecognizedLine> joined = joinedOnTheirRows(c.lines);
        QStringList texts;
        for (const RecognizedLine& line : joined) {
            texts << line.text;
            // Every character keeps its box and its place in the joined text.
            for (const RecognizedGlyph& glyph : line.glyphs)
                EXPECT_NE(line.text.mid(glyph.start, glyph.length), QStringLiteral(" "));
            EXPECT_EQ(line.glyphs.first().start, 0);
        }
        EXPECT_EQ(texts, c.texts);
    }
    const RecognizedLine joined = joinedOnTheirRows({phone, placed(u"35", 180, 0)}).first();
    EXPECT_EQ(joined.boundingBox(15, 2), QRectF(180, 0, 22, 20));
}

}
