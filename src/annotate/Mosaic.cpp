#include "annotate/Mosaic.h"

#include "system/HugePages.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// One pixel: the mean of each byte of the pixels in a square, from their sums.
std::uint32_t meanPixel(const std::uint64_t (&sums)[4], std::uint64_t count)
{
    std::uint32_t pixel = 0;
    auto* bytes = reinterpret_cast<uchar*>(&pixel);
    for (int channel = 0; channel < 4; ++channel)
        bytes[channel] = uchar((sums[channel] + count / 2) / count);
    return pixel;
}

// The squares [first, last] along one side that hold any pixel of [from, to).
struct Span {
    int first;
    int last;
};

Span touched(const std::vector<int>& edges, double from, double to)
{
    const auto squareOf = [&](double pixel) {
        return int(std::upper_bound(edges.begin(), edges.end(), int(pixel)) - edges.begin()) - 1;
    };
    const int count = int(edges.size()) - 1;
    return {std::clamp(squareOf(std::floor(from)), 0, count - 1), std::clamp(squareOf(std::ceil(to) - 1), 0, count - 1)};
}

// `mean` (premultiplied) lightened or darkened by `shade` in each colour channel, at its own
// coverage.
QRgb shaded(QRgb mean, int shade)
{
    const int alpha = qAlpha(mean);
    const int delta = (shade * alpha + (shade < 0 ? -127 : 127)) / 255;
    const auto channel = [&](int value) { return std::clamp(value + delta, 0, alpha); };
    return qRgba(channel(qRed(mean)), channel(qGreen(mean)), channel(qBlue(mean)), alpha);
}

// The part of user space that the painter's device shows (within its clip).
QRectF shownPart(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // Generous where the device's size is already in device pixels: this only bounds the work.
    const qreal ratio = std::max<qreal>(1, device->devicePixelRatio());
    bool invertible = false;
    const QTransform toUser = painter.deviceTransform().inverted(&invertible);
    if (!invertible)
        return {};
    QRectF shown = toUser.mapRect(QRectF(0, 0, device->width() * ratio, device->height() * ratio));
    if (painter.hasClipping())
        shown &= painter.clipBoundingRect();
    return shown;
}

// Image pixels per pixel of the tile a region is drawn from: where the painter shrinks the image,
// a tile at full size would fill pixels that no device pixel shows.
int imagePixelsPerTilePixel(const QPainter& painter)
{
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    return scale > 0 && scale < 1 ? int(std::floor(1 / scale)) : 1;
}

// One side of a tile of `reduction` image pixels per tile pixel, on a grid of such pixels tied
// to the image's corner, so that tiles drawn for different parts of a picture agree: where it
// begins, in tile pixels, and the square each of its pixels shows (the one under its middle).
struct TileSide {
    int first;
    std::vector<int> squares;
};

TileSide tileSide(const std::vector<int>& edges, Span span, int reduction)
{
    const int from = edges[std::size_t(span.first)];
    const int last = edges[std::size_t(span.last) + 1] - 1;
    TileSide side{from / reduction, {}};
    int square = span.first;
    for (int pixel = side.first; pixel <= last / reduction; ++pixel) {
        const int under = std::clamp(pixel * reduction + reduction / 2, from, last);
        while (edges[std::size_t(square) + 1] <= under)
            ++square;
        side.squares.push_back(square);
    }
    return side;
}

}

struct Mosaic::Grid {
    QSize size;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    std::vector<int> columns; // left edges, then the width
    std::vector<int> rows;    // top edges, then the height
    std::vector<QRgb> means;  // premultiplied, row by row from the top
    std::vector<qint8> shades;

    std::size_t index(int column, int row) const { return std::size_t(row) * (columns.size() - 1) + std::size_t(column); }

    // The mean colour of the squares of `columns` × `rows`, each weighed by its pixels.
    QRgb meanOf(Span across, Span down) const
    {
        std::uint64_t sums[4] = {};
        std::uint64_t count = 0;
        for (int row = down.first; row <= down.last; ++row) {
            const std::uint64_t height = std::uint64_t(rows[std::size_t(row) + 1] - rows[std::size_t(row)]);
            for (int column = across.first; column <= across.last; ++column) {
                const std::uint64_t pixels = height * std::uint64_t(columns[std::size_t(column) + 1] - columns[std::size_t(column)]);
                const auto* bytes = reinterpret_cast<const uchar*>(&means[index(column, row)]);
                for (int channel = 0; channel < 4; ++channel)
                    sums[channel] += bytes[channel] * pixels;
                count += pixels;
            }
        }
        return meanPixel(sums, count);
    }
};

Mosaic::Mosaic(const QImage& image, double block)
{
    if (image.isNull())
        return;
    // Means of premultiplied bytes are the correct means of colours with alpha; opaque RGB32
    // keeps its alpha byte at 255 through the means.
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull())
        return;
    auto grid = std::make_shared<Grid>();
    grid->size = source.size();
    grid->format = source.format();
    const int width = source.width();
    Edges edges = gridOf(source.size(), block);
    grid->columns = std::move(edges.columns);
    grid->rows = std::move(edges.rows);
    const std::size_t columnCount = grid->columns.size() - 1;
    const std::size_t rowCount = grid->rows.size() - 1;
    grid->means.resize(columnCount * rowCount);

    // One pass: each band of rows is summed per byte column, then every square of the band
    // takes the mean of its columns' sums.
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint32_t> columnSums(rowBytes);
    for (std::size_t row = 0; row < rowCount; ++row) {
        const int top = grid->rows[row];
        const int bottom = grid->rows[row + 1];
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const uchar* line = source.constScanLine(y);
            for (std::size_t i = 0; i < rowBytes; ++i)
                columnSums[i] += line[i];
        }
        for (std::size_t column = 0; column < columnCount; ++column) {
            const int left = grid->columns[column];
            const int right = grid->columns[column + 1];
            std::uint64_t sums[4] = {};
            for (int x = left; x < right; ++x) {
                for (int channel = 0; channel < 4; ++channel)
                    sums[channel] += columnSums[std::size_t(x) * 4 + std::size_t(channel)];
            }
            grid->means[row * columnCount + column] = meanPixel(sums, std::uint64_t(right - left) * std::uint64_t(bottom - top));
        }
    }

    // From the system's generator: what others could predict, they could take away again.
    std::vector<quint32> draws(grid->means.size());
    QRandomGenerator::system()->fillRange(draws.data(), qsizetype(draws.size()));
    grid->shades.reserve(draws.size());
    for (const quint32 draw : draws)
        grid->shades.push_back(qint8(int(draw % (2 * shadeRange + 1)) - shadeRange));
    m_grid = std::move(grid);
}

Mosaic::Edges Mosaic::gridOf(QSize size, double block)
{
    const double side = std::clamp(std::isnan(block) ? 1.0 : block, 1.0, double(std::max({size.width(), size.height(), 1})));
    Edges edges{squareEdges(size.width(), side), {}};
    const std::vector<int> fromBottom = squareEdges(size.height(), side);
    for (auto edge = fromBottom.rbegin(); edge != fromBottom.rend(); ++edge)
        edges.rows.push_back(size.height() - *edge);
    return edges;
}

QSize Mosaic::size() const
{
    return m_grid ? m_grid->size : QSize();
}

void Mosaic::paint(QPainter& painter, const QRectF& region) const
{
    if (!m_grid) {
        fill(painter, region, QColor(Qt::gray));
        return;
    }
    const Grid& grid = *m_grid;
    const QRectF inside = region.normalized() & QRectF(QPointF(0, 0), QSizeF(grid.size));
    if (inside.isEmpty())
        return;
    const Span across = touched(grid.columns, inside.left(), inside.right());
    const Span down = touched(grid.rows, inside.top(), inside.bottom());
    // Over the whole region, whatever part of it this painter shows, so that pictures drawn in
    // parts agree.
    const QRgb mean = grid.meanOf(across, down);

    // With a margin for smooth scaling, which reads the pixels next to those it shows.
    const int reduction = imagePixelsPerTilePixel(painter);
    const QRectF shown = inside & shownPart(painter).adjusted(-2 * reduction, -2 * reduction, 2 * reduction, 2 * reduction);
    if (shown.isEmpty())
        return;
    const Span shownAcross = touched(grid.columns, shown.left(), shown.right());
    const Span shownDown = touched(grid.rows, shown.top(), shown.bottom());
    const TileSide tileAcross = tileSide(grid.columns, shownAcross, reduction);
    const TileSide tileDown = tileSide(grid.rows, shownDown, reduction);
    QImage tile = HugePages::newImage(QSize(int(tileAcross.squares.size()), int(tileDown.squares.size())), grid.format);
    if (tile.isNull()) {
        fill(painter, region, QColor::fromRgba(qUnpremultiply(mean)));
        return;
    }
    std::vector<QRgb> colours(std::size_t(shownAcross.last - shownAcross.first + 1));
    for (int y = 0; y < tile.height(); ++y) {
        const int row = tileDown.squares[std::size_t(y)];
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        if (y > 0 && row == tileDown.squares[std::size_t(y) - 1]) {
            std::memcpy(line, tile.constScanLine(y - 1), std::size_t(tile.width()) * 4);
            continue;
        }
        for (int column = shownAcross.first; column <= shownAcross.last; ++column)
            colours[std::size_t(column - shownAcross.first)] = shaded(mean, grid.shades[grid.index(column, row)]);
        for (int x = 0; x < tile.width(); ++x)
            line[x] = colours[std::size_t(tileAcross.squares[std::size_t(x)] - shownAcross.first)];
    }
    const QRectF tileRect(tileAcross.first * reduction, tileDown.first * reduction, tile.width() * reduction, tile.height() * reduction);

    painter.save();
    painter.setClipRect(region, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(tileRect, tile);
    painter.restore();
}

// Where no squares can be drawn, one flat colour: a region never shows what was under it.
void Mosaic::fill(QPainter& painter, const QRectF& region, const QColor& colour)
{
    painter.save();
    painter.setClipRect(region, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(region, colour);
    painter.restore();
}
