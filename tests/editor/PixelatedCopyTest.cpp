/*
 * Checks that a PixelatedCopy yields the same pixels as a direct Renderer::pixelate call, whether
 * the caller or a background worker comes first, by running one noise image through three timings
 * against one reference.
 */
#include "editor/PixelatedCopy.h"

#include "annotate/Renderer.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the noise the same on every run.
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

}

// Whoever asks first, and whenever, gets the copy Renderer::pixelate makes.
TEST(PixelatedCopy, IsTheSameCopyWhenAskedBeforeDuringOrAfterTheWorker)
{
    struct Case {
        const char* name;
        bool background;
        bool waitForWorker;
    };
    const Case cases[] = {
        {"asked before any worker", false, false},
        {"asked while the worker makes it", true, false},
        {"made by the worker", true, true},
    };
    // Neither side is a multiple of 14: 1203 = 85 × 14 + 13 and 707 = 50 × 14 + 7.
    const QImage image = noise(1203, 707);
    const QImage expected = Renderer::pixelate(image, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelatedCopy copy(image, 14);
        if (c.background)
            copy.prepareInBackground();
        if (c.waitForWorker)
            QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(copy.image(), expected);
        // Asking again, or starting again, changes nothing.
        copy.prepareInBackground();
        // Equal addresses show that a second request returns the stored image rather than a new
        // one.
        EXPECT_EQ(&copy.image(), &copy.image());
        EXPECT_EQ(copy.image(), expected);
    }
}
