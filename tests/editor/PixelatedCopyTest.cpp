/*
 * Checks that one image gives the same mosaic whichever way the work is started. Each case builds
 * its own copy of a shared noise image, optionally starts the worker and waits for the thread
 * pool, then paints the mosaic onto a canvas. That painting is compared with one made after a
 * second start has finished.
 */
#include "editor/PixelatedCopy.h"

#include "annotate/Renderer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

}

// Whoever asks first, and whenever, gets one mosaic of the image, which never changes again.
TEST(PixelatedCopy, IsTheSameMosaicWhenAskedBeforeDuringOrAfterTheWorker)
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
    const QImage image = noise(1203, 707);
    const auto painted = [&](const Mosaic& mosaic) {
        QImage canvas(image.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        mosaic.paint(painter, image.rect());
        return canvas;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelatedCopy copy(image, 14);
        if (c.background)
            copy.prepareInBackground();
        if (c.waitForWorker)
            QThreadPool::globalInstance()->waitForDone();
        ASSERT_EQ(copy.mosaic().size(), image.size());
        const QImage first = painted(copy.mosaic());
        // Asking again, or starting again, changes nothing.
        copy.prepareInBackground();
        QThreadPool::globalInstance()->waitForDone();
        // Compares addresses: both calls must refer to one object, not to equal copies.
        EXPECT_EQ(&copy.mosaic(), &copy.mosaic());
        EXPECT_EQ(painted(copy.mosaic()), first);
    }
}
