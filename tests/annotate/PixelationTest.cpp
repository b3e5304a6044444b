#include "annotate/Renderer.h"

#include <QColorSpace>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

struct Grid {
    int width;
    int height;
    double block;
};

// Checks that every pixel of `result` carries the mean (per premultiplied channel) of the
// pixels of its square on the grid tied to the bottom-left corner.
void expectMeansOnBottomLeftGrid(const QImage& source, const QImage& result, double block)
{
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pixelated = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int columns = squareOf(source.width() - 1, block) + 1;
    const int rows = squareOf(source.height() - 1, block) + 1;
    std::vector<std::array<double, 5>> sums(std::size_t(columns * rows));
    const auto square = [&](int x, int y) -> std::array<double, 5>& {
        return sums[std::size_t(squareOf(source.height() - 1 - y, block) * columns + squareOf(x, block))];
    };
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = premultiplied.pixel(x, y);
            auto& sum = square(x, y);
            sum[0] += qRed(pixel);
            sum[1] += qGreen(pixel);
            sum[2] += qBlue(pixel);
            sum[3] += qAlpha(pixel);
            sum[4] += 1;
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const auto& sum = square(x, y);
            const QRgb pixel = pixelated.pixel(x, y);
            const int actual[] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(actual[channel], sum[std::size_t(channel)] / sum[4], 0.5001) << "pixel " << x << ", " << y;
        }
    }
}

}

TEST(PixelationTest, EverySquareIsTheMeanOfItsPixelsOnAGridTiedToTheBottomLeft)
{
    const Grid grids[] = {
        {900, 420, 14},   // a partial column along the right edge only
        {900, 425, 14},   // and a partial row along the top
        {31, 17, 10},
        {5, 3, 10},       // one square larger than the image
        {64, 40, 7.5},    // a fractional block
        {3, 9, 1},        // one-pixel squares: a copy
    };
    for (const Grid& grid : grids) {
        SCOPED_TRACE(testing::Message() << grid.width << "×" << grid.height << " block " << grid.block);
        const QImage source = noise(grid.width, grid.height, QImage::Format_RGB32, false);
        const QImage result = Renderer::pixelate(source, grid.block);
        ASSERT_EQ(result.size(), source.size());
        expectMeansOnBottomLeftGrid(source, result, grid.block);
    }
}

TEST(PixelationTest, ThePartialRowOfSquaresLiesAlongTheTop)
{
    // Stripes 1 pixel high, alternately black and white, counted from the bottom: each full
    // square has 7 of each and turns mid-grey; the 5-pixel top row has 3 white and 2 black.
    QImage stripes(28, 19, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        const bool white = (stripes.height() - 1 - y) % 2 == 0;
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    const QImage result = Renderer::pixelate(stripes, 14);
    EXPECT_EQ(qRed(result.pixel(0, 0)), 153); // 3 × 255 ÷ 5
    EXPECT_EQ(qRed(result.pixel(27, 4)), 153);
    EXPECT_EQ(qRed(result.pixel(0, 5)), 128); // 7 × 255 ÷ 14, rounded
    EXPECT_EQ(qRed(result.pixel(27, 18)), 128);
}

TEST(PixelationTest, TranslucentPixelsAverageByTheirCoverage)
{
    const QImage source = noise(30, 20, QImage::Format_ARGB32, true);
    const QImage result = Renderer::pixelate(source, 6);
    expectMeansOnBottomLeftGrid(source, result, 6);
}

TEST(PixelationTest, KeepsSizeColourSpaceAndResolution)
{
    QImage source = noise(40, 30, QImage::Format_ARGB32_Premultiplied, false);
    source.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    source.setDotsPerMeterX(5669);
    source.setDotsPerMeterY(5669);
    const QImage result = Renderer::pixelate(source, 14);
    EXPECT_EQ(result.size(), source.size());
    EXPECT_EQ(result.colorSpace(), source.colorSpace());
    EXPECT_EQ(result.dotsPerMeterX(), 5669);
    EXPECT_EQ(result.dotsPerMeterY(), 5669);
}

TEST(PixelationTest, GivesTheImageBackWhenThereIsNothingToPixelate)
{
    const QImage source = noise(10, 10, QImage::Format_RGB32, false);
    for (const double block : {0.0, 0.5, -3.0, std::nan("")})
        EXPECT_EQ(Renderer::pixelate(source, block), source) << block;
    EXPECT_TRUE(Renderer::pixelate(QImage(), 14).isNull());
}
