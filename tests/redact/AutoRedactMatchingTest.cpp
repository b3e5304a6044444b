/*
 * Checks AutoRedact::detect on readings made by hand, so that exact rectangles can be expected
 * without any real text recognition. The detect tests build lines with FixedRecognizer, whose
 * characters take equal slices of a given box, and compare the result with rectangles worked out
 * from those slices plus the padding. The last test calls RecognizedLine::boundingBox directly, to
 * pin down how a range of characters becomes a box.
 */
#include "FixedRecognizer.h"
#include "redact/AutoRedact.h"

#include <gtest/gtest.h>

namespace {

// The pixels are never filled, as FixedRecognizer ignores them. The image must not be null,
// though: a null one gives an empty list whatever the recogniser holds.
const QImage anyImage(200, 100, QImage::Format_RGB32);

QList<QRectF> detectInLines(const QList<RecognizedLine>& lines)
{
    return AutoRedact::detect(anyImage, 1, FixedRecognizer(lines));
}

QList<QRectF> detectInLine(const QString& text)
{
    return detectInLines({FixedRecognizer::line(text, QRectF(50, 30, 100, 20))});
}

TEST(AutoRedactMatching, PadsTheBoxByAQuarterOfItsHeightSidewaysAndAFifthVertically)
{
    // The box is 20 high, so 5 is added left and right and 4 above and below: x 50 - 5, y 30 - 4,
    // width 100 + 10, height 20 + 8.
    EXPECT_EQ(detectInLine("mail@example.com"), QList<QRectF>{QRectF(45, 26, 110, 28)});
}

struct LineCase {
    const char* text;
    bool sensitive;
};

class AutoRedactPatterns : public testing::TestWithParam<LineCase> {};

TEST_P(AutoRedactPatterns, FindSensitiveTextOnly)
{
    const LineCase& line = GetParam();
    EXPECT_EQ(detectInLine(QString::fromUtf8(line.text)).size(), line.sensitive ? 1 : 0) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Lines, AutoRedactPatterns,
    testing::Values(
        LineCase{"olena.kovalenko@example.com", true},
        LineCase{"olena.kovalenko@example", false},
        LineCase{"123-456-7890", true},
        LineCase{"+380 (67) 123-45-67", true},
        LineCase{"12345", false},
        LineCase{"123456", true},
        LineCase{"١٢٣٤٥٦", true}, // digits of another script are digits too
        LineCase{"$5", false},
        LineCase{"5$", true},
        LineCase{"$ 12", true},
        LineCase{"100 usd", true},
        LineCase{"2 500,00 грн", true},
        LineCase{"250 ГРН", true},
        LineCase{"99 zł", true},
        LineCase{"€ 4,50", true},
        LineCase{"Рахунки та платежі", false},
        LineCase{"", false}));

TEST(AutoRedactMatching, AnIdMatchedByTwoPatternsGivesOneRectangle)
{
    EXPECT_EQ(detectInLine("123-456-7890"), QList<QRectF>{QRectF(45, 26, 110, 28)});
}

TEST(AutoRedactMatching, MergesAChainOfRectanglesIntoTheirUnion)
{
    // A and C are apart; B, found after both, reaches into each.
    const QList<QRectF> found = detectInLines({
        FixedRecognizer::line("a@b.cd", QRectF(0, 0, 20, 10)),
        FixedRecognizer::line("c@d.ef", QRectF(60, 0, 20, 10)),
        FixedRecognizer::line("b@c.de", QRectF(20, 0, 40, 10)),
    });
    // With 2.5 added sideways, A spans x -2.5 to 22.5, C 57.5 to 82.5 and B 17.5 to 62.5. Joining
    // B to only one of them would leave two overlapping rectangles.
    EXPECT_EQ(found, QList<QRectF>{QRectF(-2.5, -2, 85, 14)});
}

TEST(AutoRedactMatching, KeepsApartRectanglesThatDoNotMeet)
{
    const QList<QRectF> found = detectInLines({
        FixedRecognizer::line("a@b.cd", QRectF(0, 0, 20, 10)),
        FixedRecognizer::line("c@d.ef", QRectF(0, 40, 20, 10)),
    });
    // Padded by 2 vertically, the first ends at y 12 and the second starts at 38.
    EXPECT_EQ(found, (QList<QRectF>{QRectF(-2.5, -2, 25, 14), QRectF(-2.5, 38, 25, 14)}));
}

TEST(AutoRedactMatching, BoxesOnlyTheMatchedCharacters)
{
    // "Tel " takes the first four of seventeen 10-pixel slices.
    const QList<QRectF> found = detectInLines({FixedRecognizer::line("Tel +380671234567", QRectF(0, 0, 170, 20))});
    EXPECT_EQ(found, QList<QRectF>{QRectF(40 - 5, -4, 130 + 10, 28)});
}

TEST(AutoRedactMatching, AMatchAtTheLeftEdgeReachesPastIt)
{
    const QList<QRectF> found = detectInLines({FixedRecognizer::line("mail@example.com", QRectF(0, 30, 100, 20))});
    ASSERT_EQ(found.size(), 1);
    // The padding of 5 takes x from 0 to -5; the rectangle is not clipped to the image.
    EXPECT_LT(found[0].x(), 0);
}

TEST(AutoRedactMatching, TextSplitOverTwoLinesIsNotJoined)
{
    EXPECT_TRUE(detectInLines({
                    FixedRecognizer::line("olena.kovalenko@exam", QRectF(0, 0, 200, 20)),
                    FixedRecognizer::line("ple.com", QRectF(0, 30, 70, 20)),
                })
                    .isEmpty());
}

TEST(AutoRedactMatching, SkipsAMatchThatEndsInsideACharacter)
{
    // The recogniser read "m!" as one character; the address ends between its two code units.
    RecognizedLine line = FixedRecognizer::line("a@b.com", QRectF(0, 0, 70, 10));
    line.text += '!';
    // The last glyph now covers indexes 6 and 7, while the address ends after index 6, so no whole
    // glyph ends where the match does.
    line.glyphs.last().length = 2;
    EXPECT_TRUE(detectInLines({line}).isEmpty());
}

TEST(AutoRedactMatching, NothingFoundOrNothingReadGivesAnEmptyList)
{
    EXPECT_TRUE(detectInLines({}).isEmpty());
    EXPECT_TRUE(detectInLine("Огляд").isEmpty());
    // The recogniser would return an address here, so the empty list comes from the null image
    // alone.
    EXPECT_TRUE(AutoRedact::detect(QImage(), 1, FixedRecognizer({FixedRecognizer::line("a@b.cd", QRectF(0, 0, 6, 1))})).isEmpty());
}

TEST(RecognizedLine, BoxOfARangeIsTheUnionOfItsCharactersAndNoneForBlanksOrCutCharacters)
{
    RecognizedLine line{"ab cd", {}};
    // Each glyph gives its start, its length and its box. The blank at index 2 has none.
    line.glyphs = {
        {0, 1, QRectF(0, 0, 10, 10)},
        {1, 1, QRectF(10, 2, 10, 10)},
        {3, 2, QRectF(30, 0, 20, 12)}, // "cd" read as one character
    };
    EXPECT_EQ(line.boundingBox(0, 2), QRectF(0, 0, 20, 12));
    EXPECT_EQ(line.boundingBox(0, 5), QRectF(0, 0, 50, 12));
    EXPECT_EQ(line.boundingBox(1, 4), QRectF(10, 0, 40, 12));
    EXPECT_EQ(line.boundingBox(2, 1), std::nullopt);
    // Index 3 or 4 alone is half of the "cd" glyph, which has no box of its own.
    EXPECT_EQ(line.boundingBox(3, 1), std::nullopt);
    EXPECT_EQ(line.boundingBox(4, 1), std::nullopt);
}

}
