/*
 * Compares two pictures row by row from the top and stops at the first difference, so a failure
 * names one place.
 */
#include "SamePixels.h"

testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
{
    // Checked before the sizes, because two null pictures would otherwise pass as equal.
    if (actual.isNull())
        return testing::AssertionFailure() << "no picture";
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " instead of "
                                           << expected.width() << "x" << expected.height();
    // One common format, so a different storage format alone is no difference.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return testing::AssertionFailure() << "first difference at " << x << "," << y << ": " << std::hex
                                                   << a.pixel(x, y) << " instead of " << b.pixel(x, y);
    return testing::AssertionSuccess();
}
