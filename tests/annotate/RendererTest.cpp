/*
 * Renders marks onto small synthetic images and checks the resulting pixels, size, density and
 * colour space. Most tests go through exported(), which makes a new mosaic on each call. Mosaics
 * of one image differ in their shades, so a test that compares blurred pixels exactly keeps one
 * Mosaic and gives it to both the renderer and paintedOver(). Exact results are compared with
 * samePixels(), antialiased or blended ones with a tolerance per channel.
 */
#include "annotate/Renderer.h"
#include "ui/SystemColors.h"

#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The fixed seed gives the same picture on every run. It is returned in the format the export
// uses, so an unmarked export can be compared without conversion losses.
QImage noise(int width, int height, bool translucent = false)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = translucent ? int(random.bounded(256)) : 255;
            image.setPixelColor(x, y, QColor(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), alpha));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage exported(const QImage& base, const QList<Annotation>& items, double unit = 1)
{
    const std::optional<QImage> image = Renderer::exportImage(base, Renderer::pixelate(base, 5), items, unit);
    // A failed export becomes a null image, whose empty size then fails the caller's comparison
    // instead of an empty optional being dereferenced.
    return image ? *image : QImage();
}

// Exact comparison that stops at the first differing pixel and names it. Both images are brought
// to one format first, so only their contents count.
testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "sizes differ";
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return testing::AssertionFailure() << "pixel " << x << ", " << y << ": " << std::hex << a.pixel(x, y) << " instead of " << b.pixel(x, y);
        }
    }
    return testing::AssertionSuccess();
}

// `picture` with `region` painted by `mosaic`.
QImage paintedOver(QImage picture, const Mosaic& mosaic, const QRectF& region)
{
    // The picture was passed by value, so the caller's image stays as it was.
    QPainter painter(&picture);
    mosaic.paint(painter, region);
    painter.end();
    return picture;
}

// Compares red, green and blue separately and ignores alpha.
bool near(QRgb pixel, QColor color, int tolerance)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance
        && std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

}

TEST(RendererTest, ExportWithoutMarksIsTheBaseAtItsPointSize)
{
    for (const double unit : {1.0, 2.0, 3.0}) {
        for (const bool translucent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << (translucent ? ", translucent" : ""));
            const QImage base = noise(50, 30, translucent);
            const QImage image = exported(base, {}, unit);
            ASSERT_EQ(image.size(), base.size());
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_TRUE(samePixels(image, base));
            // Points = pixels ÷ unit, at 72 points per inch.
            EXPECT_NEAR(image.width() / (image.dotsPerMeterX() * 0.0254 / 72), 50 / unit, 0.01);
            // The density is a whole number of dots per metre, which the tolerance allows for: at
            // unit 1, 72 / 0.0254 = 2834.65 rounded to 2835 makes the width 49.994 points. Cut
            // down to 2834 it would be 50.011, outside the tolerance.
            EXPECT_NEAR(image.height() / (image.dotsPerMeterY() * 0.0254 / 72), 30 / unit, 0.01);
        }
    }
}

TEST(RendererTest, ExportKeepsTheBaseColourSpaceOrAssumesSrgb)
{
    QImage base = noise(8, 8);
    EXPECT_EQ(exported(base, {}).colorSpace(), QColorSpace(QColorSpace::SRgb));
    // This only tags the image; its pixel values stay the same.
    base.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(exported(base, {}).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(RendererTest, ExportOfAnEmptyImageIsNone)
{
    // Called directly, because exported() would turn a missing result into a null image and hide
    // the difference.
    EXPECT_FALSE(Renderer::exportImage(QImage(), Mosaic(), {}, 1).has_value());
}

TEST(RendererTest, HighlightMultipliesOverWhiteAndLeavesBlackBlack)
{
    QImage base = filled(40, 20, Qt::white);
    // The temporary painter is gone at the end of the statement, so the base is finished before it
    // is exported.
    QPainter(&base).fillRect(20, 0, 20, 20, Qt::black);
    for (const QColor color : {SystemColors::yellow, SystemColors::green, SystemColors::blue}) {
        const QImage image = exported(base, {{Annotation::Highlight{QRectF(0, 0, 40, 20), color}}});
        const QRgb overWhite = image.pixel(5, 10);
        // Multiplying at 55 % opacity over white: a channel of 255 stays 255, 204 becomes 255 × (1
        // - 0.55 × 0.2) ≈ 227, and 0 becomes about 115.
        const auto expected = [](int channel) { return 255 * (1 - 0.55 * (1 - channel / 255.0)); };
        EXPECT_NEAR(qRed(overWhite), expected(color.red()), 2) << color.name().toStdString();
        EXPECT_NEAR(qGreen(overWhite), expected(color.green()), 2) << color.name().toStdString();
        EXPECT_NEAR(qBlue(overWhite), expected(color.blue()), 2) << color.name().toStdString();
        // Black times any colour is black at every opacity, so this needs no tolerance.
        EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 0)) << color.name().toStdString();
    }
}

TEST(RendererTest, BlurOverTheWholeImageIsThePixelatedCopy)
{
    const QImage base = noise(60, 45);
    const Mosaic pixelated = Renderer::pixelate(base, 14);
    const QList<Annotation> items{
        {Annotation::Arrow{QPointF(5, 5), QPointF(55, 40), SystemColors::red, 6}},
        {Annotation::Blur{QRectF(0, 0, 60, 45)}},
    };
    // The expected picture starts from green rather than the base, so the two agree only if the
    // mosaic covers every pixel, the arrow under it included.
    EXPECT_TRUE(samePixels(*Renderer::exportImage(base, pixelated, items, 1), paintedOver(filled(60, 45, Qt::green), pixelated, QRectF(0, 0, 60, 45))));
}

TEST(RendererTest, BlurReplacesEarlierMarksAndLaterMarksCoverIt)
{
    // The mosaic of a white base has neutral squares. None can pass for the red mark even at
    // tolerance 40, which would need red of at least 215 with green of at most 99.
    const QImage base = filled(200, 100, Qt::white);
    const QRectF region(100, 0, 100, 100);
    const auto arrow = [](double y) { return Annotation{Annotation::Arrow{QPointF(10, y), QPointF(190, y), SystemColors::red, 6}}; };
    const QImage image = exported(base, {arrow(30), {Annotation::Blur{region}}, arrow(70)});
    // Left of the region both arrows show; inside it only the later one.
    EXPECT_TRUE(near(image.pixel(50, 30), SystemColors::red, 2));
    EXPECT_TRUE(near(image.pixel(50, 70), SystemColors::red, 2));
    EXPECT_FALSE(near(image.pixel(150, 30), SystemColors::red, 40));
    EXPECT_TRUE(near(image.pixel(150, 70), SystemColors::red, 2));
}

TEST(RendererTest, ArrowHasARoundEndAndAHeadWiderThanItsShaft)
{
    const QImage image = exported(filled(220, 100, Qt::white), {{Annotation::Arrow{QPointF(20, 50), QPointF(180, 50), SystemColors::red, 6}}});
    const auto red = [&](int x, int y) { return near(image.pixel(x, y), SystemColors::red, 8); };
    EXPECT_TRUE(red(100, 50));
    // The shaft spans y = 47 to 53, so row 52 is its last full row.
    EXPECT_TRUE(red(100, 52));
    EXPECT_FALSE(red(100, 55)); // the shaft is 6 wide
    EXPECT_TRUE(red(18, 50));   // the round cap reaches back past the start
    // The cap's radius is half the width, 3, so it ends at x = 17.
    EXPECT_FALSE(red(14, 50));
    EXPECT_TRUE(red(175, 50));  // the head reaches the tip
    EXPECT_FALSE(red(183, 50));
    // 27 pixels long (4.5 × the width), its back corners 27 × sin 0.42 ≈ 11 off the shaft.
    EXPECT_TRUE(red(157, 42));
    // The head's back edge is at 180 - 27 × cos 0.42 ≈ 155.3. At x = 157 it still reaches about 10
    // to each side, so 8 off the axis is inside, well beyond the shaft's 3, and 14 off is outside.
    EXPECT_TRUE(red(157, 58));
    EXPECT_FALSE(red(157, 64));
}

TEST(RendererTest, BoxCornersAreRoundedByTwiceTheUnit)
{
    const QImage base = filled(140, 100, Qt::white);
    const Annotation box{Annotation::Rect{QRectF(20, 20, 100, 60), SystemColors::red, 2}};
    // The units give corner radii of 1 and 16. At 16 the curve passes about 16 × (√2 - 1) ≈ 6.6
    // from the box's corner, too far for a stroke 2 wide to touch pixel (20, 20).
    const QImage sharp = exported(base, {box}, 0.5);
    const QImage round = exported(base, {box}, 8);
    EXPECT_TRUE(near(sharp.pixel(20, 20), SystemColors::red, 40));
    EXPECT_EQ(round.pixel(20, 20), qRgb(255, 255, 255));
    // The middle of the top edge is straight at either radius, which shows that the box was drawn
    // at all.
    EXPECT_TRUE(near(round.pixel(70, 20), SystemColors::red, 40));
    EXPECT_EQ(round.pixel(70, 50), qRgb(255, 255, 255)); // not filled
}

TEST(RendererTest, TextIsFilledOverAWhiteOutlineFromItsTopLeftCorner)
{
    const QImage base = filled(300, 80, Qt::black);
    const QImage blue = exported(base, {{Annotation::Text{QStringLiteral("Перевірити!"), QPointF(10, 10), SystemColors::blue, 40}}});
    int white = 0, coloured = 0;
    QRect drawn;
    for (int y = 0; y < blue.height(); ++y) {
        for (int x = 0; x < blue.width(); ++x) {
            const QRgb pixel = blue.pixel(x, y);
            white += near(pixel, Qt::white, 10);
            coloured += near(pixel, SystemColors::blue, 10);
            // Anything not pure black counts, faint antialiased edges included, so the rectangle
            // grows to the full extent of outline and glyphs.
            if (pixel != qRgb(0, 0, 0))
                drawn |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(coloured, 500);
    // The line box starts at (10, 10); capitals start a little below its top.
    EXPECT_GE(drawn.left(), 7);
    // The lower bounds lie under 10 because the outline may reach a little outside the line box.
    EXPECT_LE(drawn.left(), 14);
    EXPECT_GE(drawn.top(), 8);
    EXPECT_LE(drawn.top(), 25);

    // In white the outline and the glyphs merge into plain white glyphs.
    const QImage plain = exported(base, {{Annotation::Text{QStringLiteral("Перевірити!"), QPointF(10, 10), Qt::white, 40}}});
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb pixel = plain.pixel(x, y);
            // White blended over black gives only greys, so unequal channels would mean coloured
            // fringes, as subpixel text rendering makes.
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << x << ", " << y;
        }
    }
}

TEST(RendererTest, MarksReachingOutsideTheImageAreClipped)
{
    const QImage base = filled(50, 50, Qt::white);
    const QImage image = exported(base, {
        {Annotation::Arrow{QPointF(-500, -500), QPointF(1e6, 1e6), SystemColors::red, 6}},
        {Annotation::Rect{QRectF(-20, -20, 500, 500), SystemColors::red, 6}},
        {Annotation::Text{QStringLiteral("Текст"), QPointF(40, 40), SystemColors::blue, 400}},
        {Annotation::Blur{QRectF(-100, 25, 1000, 1000)}},
    });
    EXPECT_EQ(image.size(), base.size());
    // This pixel lies on the arrow's diagonal and above the blur, which starts at y = 25. The
    // box's edges, at -20 and 480, miss the image.
    EXPECT_TRUE(near(image.pixel(10, 10), SystemColors::red, 8));
}

TEST(RendererTest, DrawAnnotationsKeepsWhatThePainterShowsOutsideTheMarks)
{
    const QImage base = noise(40, 30);
    const Mosaic pixelated = Renderer::pixelate(base, 10);
    QImage picture = filled(40, 30, Qt::green); // a cached picture standing in for the base
    {
        // The inner scope ends the painter before the picture is read.
        QPainter painter(&picture);
        // The mosaic comes from the noise while the painter holds green, so the blur has to be
        // taken from the mosaic and not from what the painter already shows.
        Renderer::drawAnnotations(painter, pixelated, {{Annotation::Blur{QRectF(0, 0, 20, 30)}}}, 1);
    }
    EXPECT_TRUE(samePixels(picture, paintedOver(filled(40, 30, Qt::green), pixelated, QRectF(0, 0, 20, 30))));
    // The region ends at x = 20, on a pixel boundary, so the right half must stay exactly green
    // with no blended column.
    EXPECT_TRUE(samePixels(picture.copy(20, 0, 20, 30), filled(20, 30, Qt::green)));
}
