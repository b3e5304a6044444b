#include "GlyphLayout.h"
#include "redact/reader/TextBand.h"

#include <gtest/gtest.h>

namespace {

// The middle character of "ab?cd" given `box`, the others on the band 0-20, kept to the band
// by `keep`.
QRectF kept(QChar character, const QRectF& box, void (*keep)(RecognizedLine&))
{
    Reading reading = readAs(QStringLiteral("ab") + character + QStringLiteral("cd"));
    reading.line.glyphs[2].box = box;
    keep(reading.line);
    return reading.line.glyphs[2].box;
}

TEST(TextBand, ACharacterReachesPastTheLinesBandOnlyAsFarAsItsShapeCan)
{
    struct Case {
        QChar character;
        QRectF box;
        QRectF band; // after keepToTextBand: room of 7 (0.35 × 20) above and below
        QRectF feet; // after keepFeetOnTheLine: 7 above, 2 below unless it has a descender
    };
    const Case cases[] = {
        // Within the band: unchanged.
        {u'7', QRectF(24, 2, 10, 16), QRectF(24, 2, 10, 16), QRectF(24, 2, 10, 16)},
        // A digit joined to the next row's ink below: kept to its foot for the blur.
        {u'6', QRectF(24, 0, 10, 30), QRectF(24, 0, 10, 27), QRectF(24, 0, 10, 22)},
        // Descenders, "@" and brackets keep their room below.
        {u'g', QRectF(24, 0, 10, 25), QRectF(24, 0, 10, 25), QRectF(24, 0, 10, 25)},
        {u'@', QRectF(24, 0, 10, 30), QRectF(24, 0, 10, 27), QRectF(24, 0, 10, 27)},
        {u'(', QRectF(24, 0, 10, 24), QRectF(24, 0, 10, 24), QRectF(24, 0, 10, 24)},
        {u'р', QRectF(24, 0, 10, 24), QRectF(24, 0, 10, 24), QRectF(24, 0, 10, 24)},
        // Room above is the same for every character: tall letters and signs use it.
        {u'1', QRectF(24, -10, 10, 30), QRectF(24, -7, 10, 27), QRectF(24, -7, 10, 27)},
        // A box wholly outside the band stays as it is rather than vanish.
        {u'5', QRectF(24, 40, 10, 10), QRectF(24, 40, 10, 10), QRectF(24, 40, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.character).toStdString());
        EXPECT_EQ(kept(c.character, c.box, keepToTextBand), c.band);
        EXPECT_EQ(kept(c.character, c.box, keepFeetOnTheLine), c.feet);
    }
}

TEST(TextBand, ALineWithoutCharactersIsLeftAlone)
{
    RecognizedLine line{QStringLiteral("  "), {}};
    keepFeetOnTheLine(line);
    keepToTextBand(line);
    EXPECT_TRUE(line.glyphs.isEmpty());
}

// The corrections may join the boxes of several characters into one; the joined box takes the
// rows of their ink.
TEST(TextBand, ACharacterIsCutToTheInkOfTheCharactersItWasReadFrom)
{
    struct Case {
        const char* what;
        QList<QRectF> inkBoxes;
        QRectF box;
    };
    const Case cases[] = {
        {"its own ink, lower than the reader's box", {QRectF(0, 4, 10, 12)}, QRectF(0, 4, 24, 12)},
        {"the ink of the two characters it replaced", {QRectF(0, 4, 10, 12), QRectF(12, 2, 10, 12)}, QRectF(0, 2, 24, 14)},
        {"ink past the box does not grow it", {QRectF(0, -5, 10, 40)}, QRectF(0, 0, 24, 20)},
        {"ink beside it is another character's", {QRectF(30, 4, 10, 12)}, QRectF(0, 0, 24, 20)},
        {"no ink at all", {}, QRectF(0, 0, 24, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecognizedLine line{QStringLiteral("₴"), {RecognizedGlyph{0, 1, QRectF(0, 0, 24, 20)}}};
        keepToInk(line, c.inkBoxes);
        EXPECT_EQ(line.glyphs[0].box, c.box);
    }
}

}
