/*
 * Compares pictures of an editor canvas pixel for pixel. One test keeps a screen image alive
 * through a drag, repaints just the rectangle that changed at each step, and holds the result
 * against a second image that CanvasPicture::drawDirect draws from nothing with the same base,
 * mosaic and items. A single CanvasPicture serves the four drags, so whatever it keeps between
 * paints is put to use. The other test changes the items and then the view, and expects different
 * pixels after each change.
 */
#include "editor/CanvasPicture.h"

#include "annotate/Renderer.h"
#include "ui/SystemColors.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Stripes and a gradient, so that a misplaced or rescaled pixel shows.
QImage busyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(250, 250, 245));
    gradient.setColorAt(1, QColor(40, 90, 160));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < height; y += 23)
        painter.fillRect(0, y, width, 3, QColor(20, 20, 20));
    return image;
}

QList<Annotation> committed()
{
    return {
        {Annotation::Blur{{300, 200, 400, 300}}},
        {Annotation::Arrow{{50, 50}, {900, 600}, SystemColors::orange, 6}},
        {Annotation::Rect{{100, 700, 500, 300}, SystemColors::blue, 6}},
        {Annotation::Highlight{{800, 100, 300, 80}, SystemColors::yellow}},
        {Annotation::Text{"Kept", {1200, 900}, SystemColors::green, 40}},
        // reaches past the image's edge, over the background
        {Annotation::Arrow{{1500, 1100}, {1998, 1198}, SystemColors::red, 6}},
    };
}

// A drag of each kind, in steps, ending past the bottom-right corner of the image.
QList<QList<Annotation>> drags()
{
    QList<QList<Annotation>> drags;
    const QColor red = SystemColors::red;
    for (int kind = 0; kind < 4; ++kind) {
        QList<Annotation> steps;
        for (int step = 1; step <= 6; ++step) {
            const QPointF start(700, 500);
            const QPointF end(700 + step * 217.3, 500 + step * 119.7);
            // Only the last step leaves the image: 700 + 6 × 217.3 = 2003.8 and 500 + 6 × 119.7 =
            // 1218.2, so the area is cut at (2000, 1200). The arrow keeps its raw end and reaches
            // over the background.
            const QRectF area = QRectF(start, end).intersected(QRectF(0, 0, 2000, 1200));
            switch (kind) {
            case 0: steps.append({Annotation::Arrow{start, end, red, 6}}); break;
            case 1: steps.append({Annotation::Rect{area, red, 6}}); break;
            case 2: steps.append({Annotation::Highlight{area, red}}); break;
            default: steps.append({Annotation::Blur{area}}); break;
            }
        }
        drags.append(steps);
    }
    return drags;
}

class CanvasPictureTest : public testing::TestWithParam<qreal> {};

TEST_P(CanvasPictureTest, DragRepaintsGiveThePixelsOfDrawingEverything)
{
    const qreal ratio = GetParam();
    const QImage base = busyImage(2000, 1200);
    const QSize view(900, 600);
    // A fractional scale and offset keep image pixels off the view's pixel grid. The image takes
    // 867 × 520.2 points, so background shows on each side of it in the 900 × 600 view.
    const QTransform toView = QTransform::fromTranslate(16.5, 47.25).scale(0.4335, 0.4335);

    // Made on first use, as when a blur is drawn before the worker has made it.
    const PixelatedCopy copy(base, 14);
    CanvasPicture picture(base, copy, 2);
    picture.setView(view, ratio, toView);
    picture.setItems(committed());

    for (const QList<Annotation>& steps : drags()) {
        QImage screen(view * ratio, QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(ratio);
        {
            // The inner block ends this painter before the loop opens another on the same image,
            // since Qt allows one active painter on a device.
            QPainter painter(&screen);
            picture.paint(painter, QRect(QPoint(), view), std::nullopt);
        }
        std::optional<Annotation> previous;
        for (const Annotation& draft : steps) {
            // The old draft's reach belongs to the dirty area too: where it extended past the new
            // draft, its pixels would otherwise stay on the screen.
            QRect dirty = picture.viewReach(draft);
            if (previous)
                dirty |= picture.viewReach(*previous);
            QPainter painter(&screen);
            painter.setClipRect(dirty);
            picture.paint(painter, dirty, draft);
            previous = draft;

            QImage expected(view * ratio, QImage::Format_ARGB32_Premultiplied);
            expected.setDevicePixelRatio(ratio);
            QPainter direct(&expected);
            CanvasPicture::drawDirect(direct, QRect(QPoint(), view), toView, base, copy.mosaic(),
                                      committed() + QList<Annotation>{draft}, 2);
            // Both painters end before the images are compared, so that no drawing is still
            // pending on either.
            direct.end();
            painter.end();
            ASSERT_EQ(screen, expected) << "draft kind " << draft.shape.index();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceRatios, CanvasPictureTest, testing::Values(1.0, 2.0));

TEST(CanvasPicture, NewItemsAndViewsAreDrawnAgain)
{
    const QImage base = busyImage(400, 300);
    CanvasPicture picture(base, PixelatedCopy(base, 10), 1);
    const QSize view(300, 200);
    const auto paintAll = [&] {
        QImage screen(view, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        picture.paint(painter, QRect(QPoint(), view), std::nullopt);
        return screen;
    };
    picture.setView(view, 1, QTransform::fromScale(0.5, 0.5));
    const QImage before = paintAll();
    picture.setItems({{Annotation::Blur{{0, 0, 200, 200}}}});
    const QImage blurred = paintAll();
    EXPECT_NE(blurred, before);
    picture.setView(view, 1, QTransform::fromTranslate(10, 0).scale(0.5, 0.5));
    // Only the offset of 10 differs from the view before, so a picture kept from that view would
    // make the two images equal.
    EXPECT_NE(paintAll(), blurred);
}

}
