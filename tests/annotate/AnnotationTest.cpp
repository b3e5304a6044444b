/*
 * Checks from a table of named cases which annotations count as meaningful, with sizes placed at
 * and just past each limit.
 */
#include "annotate/Annotation.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct MeaningCase {
    const char* name;
    Annotation annotation;
    bool meaningful;
};

Annotation arrow(QPointF from, QPointF to)
{
    return {Annotation::Arrow{from, to, Qt::red, 6}};
}

// Every ordered comparison with NaN is false, so a check written as "not too small" would let
// these cases through.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

}

TEST(AnnotationTest, IsMeaningfulByCase)
{
    // The limits are exclusive: an arrow must be longer than 6, and a box, highlight or blur must
    // exceed 3 in both directions, whatever the sign of its size. The diagonal arrow shows that
    // length is the straight line: offsets 3 and 4 give 5, though their sum 7 would pass. Text
    // only has to be non-empty.
    const MeaningCase cases[] = {
        {"arrow exactly 6 long", arrow({10, 10}, {10, 16}), false},
        {"arrow 6.01 long", arrow({10, 10}, {16.01, 10}), true},
        {"diagonal arrow 5 long", arrow({0, 0}, {3, 4}), false},
        {"arrow pointing back", arrow({100, 100}, {50, 60}), true},
        {"arrow with a NaN end", arrow({0, 0}, {notANumber, 100}), false},
        {"box 3 wide", {Annotation::Rect{QRectF(0, 0, 3, 100), Qt::red, 6}}, false},
        {"box 3.5 by 3.5", {Annotation::Rect{QRectF(0, 0, 3.5, 3.5), Qt::red, 6}}, true},
        {"box drawn leftwards", {Annotation::Rect{QRectF(50, 50, -10, 10), Qt::red, 6}}, true},
        {"box drawn upwards, 3 high", {Annotation::Rect{QRectF(50, 50, 10, -3), Qt::red, 6}}, false},
        {"highlight 100 by 3", {Annotation::Highlight{QRectF(0, 0, 100, 3), Qt::yellow}}, false},
        {"highlight 4 by 4", {Annotation::Highlight{QRectF(0, 0, 4, 4), Qt::yellow}}, true},
        {"blur 3.01 by 200", {Annotation::Blur{QRectF(0, 0, 3.01, 200)}}, true},
        {"blur with a NaN width", {Annotation::Blur{QRectF(0, 0, notANumber, 200)}}, false},
        {"empty text", {Annotation::Text{QString(), {0, 0}, Qt::blue, 40}}, false},
        {"a single blank", {Annotation::Text{QStringLiteral(" "), {0, 0}, Qt::blue, 40}}, true},
    };
    // EXPECT lets the loop go on after a failure, and the name tells which case failed.
    for (const MeaningCase& c : cases)
        EXPECT_EQ(c.annotation.isMeaningful(), c.meaningful) << c.name;
}
