#include "annotate/Renderer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

QImage noise(int width, int height, QImage::Format format, bool translucent)
{
    QImage image(width, height, format);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = translucent ? int(random.bounded(256)) : 255;
            image.setPixelColor(x, y, QColor(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), alpha));
        }
    }
    return image;
}

// Black on the left, white on the right: squares of their own means would be black or white.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::black);
    return image;
}

// Index of the square that holds a pixel, counting from the left or bottom edge, where square
// k covers [round(k × block), round((k + 1) × block)).
int squareOf(int fromEdge, double block)
{
    int k = int(std::floor(fromEdge / block));
    while (std::lround((k + 1) * block) <= fromEdge)
        ++k;
    while (std::lround(k * block) > fromEdge)
        --k;
    return k;
}

struct Square {
    int column;
    int row;
    auto operator<=>(const Square&) const = default;
};

Square squareAt(int x, int y, int height, double block)
{
    return {squareOf(x, block), squareOf(height - 1 - y, block)};
}

// `region` of a canvas of magenta, painted with the mosaic of `source`.
QImage painted(const Mosaic& mosaic, QSize size, const QRectF& region)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    mosaic.paint(painter, region);
    return canvas;
}

// The mean (premultiplied, per channel) of every pixel of the squares that `region` touches.
std::array<double, 4> meanOfTouchedSquares(const QImage& source, const QRect& region, double block)
{
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::set<Square> touched;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            touched.insert(squareAt(x, y, source.height(), block));
    std::array<double, 4> sums{};
    double count = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (!touched.count(squareAt(x, y, source.height(), block)))
                continue;
            const QRgb pixel = premultiplied.pixel(x, y);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            sums[3] += qAlpha(pixel);
            ++count;
        }
    }
    for (double& sum : sums)
        sum /= count;
    return sums;
}

struct Grid {
    int width;
    int height;
    double block;
    QRect region;
};

const Grid grids[] = {
    {900, 420, 14, {0, 0, 900, 420}},  // a partial column along the right edge only
    {900, 425, 14, {0, 0, 900, 425}},  // and a partial row along the top
    {31, 17, 10, {0, 0, 31, 17}},
    {64, 40, 7.5, {0, 0, 64, 40}},     // a fractional block
    {120, 90, 10, {13, 7, 61, 45}},    // a region off the grid's lines
    {5, 3, 10, {0, 0, 5, 3}},          // one square larger than the image
    {30, 20, 1, {4, 4, 20, 10}},       // one-pixel squares
};

}

TEST(PixelationTest, ARegionShowsOneColourPerSquareOfAGridTiedToTheBottomLeft)
{
    for (const Grid& grid : grids) {
        SCOPED_TRACE(testing::Message() << grid.width << "×" << grid.height << " block " << grid.block);
        const QImage source = noise(grid.width, grid.height, QImage::Format_RGB32, false);
        const Mosaic mosaic = Renderer::pixelate(source, grid.block);
        ASSERT_EQ(mosaic.size(), source.size());
        const QImage result = painted(mosaic, source.size(), grid.region);
        std::map<Square, QRgb> colours;
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x) {
                const QRgb pixel = result.pixel(x, y);
                if (!grid.region.contains(x, y)) {
                    ASSERT_EQ(pixel, QColor(Qt::magenta).rgb()) << "outside the region at " << x << ", " << y;
                    continue;
                }
                // A grid tied to another corner would split some of these squares in two.
                const auto [square, added] = colours.emplace(squareAt(x, y, grid.height, grid.block), pixel);
                ASSERT_EQ(pixel, square->second) << "pixel " << x << ", " << y;
            }
        }
        if (colours.size() >= 4) {
            std::set<QRgb> distinct;
            for (const auto& [square, colour] : colours)
                distinct.insert(colour);
            EXPECT_GT(distinct.size(), 1u) << "the squares must not be one flat box";
        }
    }
}

// Whatever lies under a square, it shows the mean of the whole region shaded by at most
// Mosaic::shadeRange, the same shade in every channel; over many squares the shades spread
// across the range and average out.
TEST(PixelationTest, SquaresShowTheRegionsMeanNotTheirOwn)
{
    struct Case {
        const char* name;
        QImage source;
        double block;
        QRect region;
    };
    const Case cases[] = {
        {"black and white halves", halves(400, 300), 10, {0, 0, 400, 300}},
        {"noise, a region off the grid", noise(400, 300, QImage::Format_RGB32, false), 14, {33, 21, 300, 250}},
        {"translucent noise", noise(400, 300, QImage::Format_ARGB32, true), 10, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<double, 4> mean = meanOfTouchedSquares(c.source, c.region, c.block);
        const QImage result = painted(Renderer::pixelate(c.source, c.block), c.source.size(), c.region);
        const double alphaShare = mean[3] / 255;
        std::set<int> shades;
        double shadeSum = 0;
        int pixels = 0;
        for (int y = c.region.top(); y <= c.region.bottom(); ++y) {
            for (int x = c.region.left(); x <= c.region.right(); ++x) {
                const QRgb pixel = result.pixel(x, y);
                ASSERT_NEAR(qAlpha(pixel), mean[3], 0.51);
                const double shade = (qRed(pixel) - mean[0]) / alphaShare;
                ASSERT_LE(std::abs(shade), Mosaic::shadeRange + 1.5 / alphaShare) << x << ", " << y;
                ASSERT_NEAR(qGreen(pixel) - mean[1], qRed(pixel) - mean[0], 1.01);
                ASSERT_NEAR(qBlue(pixel) - mean[2], qRed(pixel) - mean[0], 1.01);
                shades.insert(qRed(pixel));
                shadeSum += shade;
                ++pixels;
            }
        }
        // Translucent squares take their shades at their coverage, in fewer steps.
        EXPECT_GE(double(shades.size()), 2 * Mosaic::shadeRange * alphaShare - 3);
        EXPECT_NEAR(shadeSum / pixels, 0, 2);
    }
}

// One mosaic draws the same squares however often and in however many parts it is drawn (the
// screen in bands, the file whole); another mosaic of the same image has shades of its own.
TEST(PixelationTest, ShadesStayWithTheirMosaicAndAreFreshForEachNewOne)
{
    const QImage source = noise(200, 150, QImage::Format_RGB32, false);
    const QRectF region(10.5, 20, 170, 120);
    const Mosaic mosaic = Renderer::pixelate(source, 10);
    const QImage whole = painted(mosaic, source.size(), region);
    EXPECT_EQ(painted(mosaic, source.size(), region), whole);

    QImage inParts(source.size(), QImage::Format_ARGB32_Premultiplied);
    inParts.fill(Qt::magenta);
    for (const QRect band : {QRect(0, 0, 200, 57), QRect(0, 57, 200, 93)}) {
        QPainter painter(&inParts);
        painter.setClipRect(band);
        mosaic.paint(painter, region);
    }
    EXPECT_EQ(inParts, whole);

    EXPECT_NE(painted(Renderer::pixelate(source, 10), source.size(), region), whole);
}

// No block, however odd, lets a region show what was under it.
TEST(PixelationTest, ARegionIsHiddenWhateverTheBlock)
{
    const QImage source = halves(20, 10);
    for (const double block : {0.0, 0.5, -3.0, std::nan(""), 1e9}) {
        SCOPED_TRACE(block);
        const QImage result = painted(Renderer::pixelate(source, block), source.size(), source.rect());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_NEAR(qRed(result.pixel(x, y)), 127.5, Mosaic::shadeRange + 1) << x << ", " << y;
    }
}

// Without squares to show (no image was read), a region is still covered, in flat grey.
TEST(PixelationTest, AMosaicOfNoImageCoversTheRegionInGrey)
{
    const Mosaic mosaic = Renderer::pixelate(QImage(), 14);
    EXPECT_TRUE(mosaic.isNull());
    const QImage result = painted(mosaic, QSize(8, 8), QRectF(0, 0, 4, 8));
    EXPECT_EQ(result.pixel(2, 4), QColor(Qt::gray).rgb());
    EXPECT_EQ(result.pixel(6, 4), QColor(Qt::magenta).rgb());
}
