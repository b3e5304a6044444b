#include "annotate/Renderer.h"

#include "io/HugePages.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Renderer {

namespace {

// Where the squares begin along one side, counted from the left (or bottom) edge, ending with
// `length`; squares of a fractional block are rounded to whole pixels.
std::vector<int> squareEdges(int length, double block)
{
    std::vector<int> edges{0};
    for (int k = 1; edges.back() < length; ++k)
        edges.push_back(std::min(length, int(std::lround(k * block))));
    return edges;
}

// One output pixel: the mean of each byte of the pixels in a square, from their sums.
std::uint32_t meanPixel(const std::uint64_t (&sums)[4], std::uint64_t count)
{
    std::uint32_t pixel = 0;
    auto* bytes = reinterpret_cast<uchar*>(&pixel);
    for (int channel = 0; channel < 4; ++channel)
        bytes[channel] = uchar((sums[channel] + count / 2) / count);
    return pixel;
}

}

QImage pixelate(const QImage& image, double block)
{
    // Squares smaller than a pixel would change nothing.
    if (image.isNull() || !(block >= 1))
        return image;
    // Means of premultiplied bytes are the correct means of colours with alpha; opaque RGB32
    // keeps its alpha byte at 255 through the means.
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result = HugePages::newImage(source.size(), source.format());
    if (source.isNull() || result.isNull())
        return image;
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    result.setDevicePixelRatio(image.devicePixelRatio());

    const int width = source.width();
    const int height = source.height();
    const double side = std::min(block, double(std::max(width, height)));
    const std::vector<int> columns = squareEdges(width, side);
    const std::vector<int> rowsFromBottom = squareEdges(height, side);
    const std::size_t rowBytes = std::size_t(width) * 4;

    // One pass: each band of rows is summed per byte column, then every square of the band
    // takes the mean of its columns' sums, and the band's first row is copied down the band.
    std::vector<std::uint32_t> columnSums(rowBytes);
    for (std::size_t band = 0; band + 1 < rowsFromBottom.size(); ++band) {
        const int top = height - rowsFromBottom[band + 1];
        const int bottom = height - rowsFromBottom[band];
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const uchar* line = source.constScanLine(y);
            for (std::size_t i = 0; i < rowBytes; ++i)
                columnSums[i] += line[i];
        }
        auto* firstRow = reinterpret_cast<std::uint32_t*>(result.scanLine(top));
        for (std::size_t square = 0; square + 1 < columns.size(); ++square) {
            const int left = columns[square];
            const int right = columns[square + 1];
            std::uint64_t sums[4] = {};
            for (int x = left; x < right; ++x) {
                for (int channel = 0; channel < 4; ++channel)
                    sums[channel] += columnSums[std::size_t(x) * 4 + std::size_t(channel)];
            }
            std::fill(firstRow + left, firstRow + right, meanPixel(sums, std::uint64_t(right - left) * std::uint64_t(bottom - top)));
        }
        for (int y = top + 1; y < bottom; ++y)
            std::memcpy(result.scanLine(y), firstRow, rowBytes);
    }
    return result;
}

}
