#include "io/OwnPngReader.h"

#include "io/PngChunks.h"
#include "system/HugePages.h"

#include <QColorSpace>
#include <QtEndian>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace OwnPngReader {
namespace {

constexpr uchar colourTypeRgb = 2;
constexpr uchar colourTypeRgba = 6;

// A chunk as this reader takes it: whole, its CRC right.
std::optional<PngChunks::Chunk> nextSound(PngChunks::Walk& chunks)
{
    std::optional<PngChunks::Chunk> chunk = chunks.next();
    return chunk && chunk->crcMatches() ? chunk : std::nullopt;
}

struct Header {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
};

std::optional<Header> header(const PngChunks::Chunk& chunk, qint64 maxPixels)
{
    if (chunk.type != "IHDR" || chunk.data.size() != 13)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(chunk.data.data());
    const quint32 width = qFromBigEndian<quint32>(data);
    const quint32 height = qFromBigEndian<quint32>(data + 4);
    const uchar bitDepth = data[8];
    const uchar colourType = data[9];
    // Deflate compression, the adaptive filters, no interlace.
    if (width == 0 || height == 0 || qint64(width) * height > maxPixels || bitDepth != 8
        || (colourType != colourTypeRgb && colourType != colourTypeRgba) || data[10] != 0 || data[11] != 0
        || data[12] != 0)
        return std::nullopt;
    return Header{int(width), int(height), colourType == colourTypeRgb ? 3 : 4};
}

// Dots per metre from a pHYs chunk; none unless both are given in metres and fit an int.
std::optional<QPoint> resolution(QByteArrayView data)
{
    const std::optional<PngChunks::Pair> dots = PngChunks::pairIn(data, PngChunks::Unit::metre);
    if (!dots || dots->across == 0 || dots->down == 0 || dots->across > quint32(std::numeric_limits<int>::max())
        || dots->down > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;
    return QPoint(int(dots->across), int(dots->down));
}

// The offset of an oFFs chunk; none unless it is given in pixels.
std::optional<QPoint> offset(QByteArrayView data)
{
    const std::optional<PngChunks::Pair> origin = PngChunks::pairIn(data, PngChunks::Unit::pixel);
    if (!origin)
        return std::nullopt;
    return QPoint(qint32(origin->across), qint32(origin->down));
}

int paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Undoes a row's filter in place; `above` is the previous row, already unfiltered (zeros for the
// first). False for an unknown filter type.
bool unfilter(uchar type, uchar* row, const uchar* above, std::size_t length, int bpp)
{
    switch (type) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = std::size_t(bpp); i < length; ++i)
            row[i] = uchar(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = uchar(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = uchar(row[i] + ((i >= std::size_t(bpp) ? row[i - bpp] : 0) + above[i]) / 2);
        return true;
    case 4:
        for (std::size_t i = 0; i < length; ++i) {
            const bool inside = i >= std::size_t(bpp);
            row[i] = uchar(row[i] + paeth(inside ? row[i - bpp] : 0, above[i], inside ? above[i - bpp] : 0));
        }
        return true;
    default:
        return false;
    }
}

void packRow(const uchar* row, int width, int bpp, QRgb* out)
{
    if (bpp == 3) {
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = qRgb(row[0], row[1], row[2]);
    } else {
        for (int x = 0; x < width; ++x, row += 4)
            out[x] = qRgba(row[0], row[1], row[2], row[3]);
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Inflates the IDAT data, which must give exactly `size` bytes, into `out`.
bool inflate(QByteArrayView stream, uchar* out, std::size_t size)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    return decompressor
        && libdeflate_zlib_decompress(decompressor.get(), stream.data(), std::size_t(stream.size()), out, size, nullptr)
        == LIBDEFLATE_SUCCESS;
}

// The pixels from the IDAT data. Fresh memory costs more than the work on it, so opaque images
// are inflated into the end of the image's own memory and each row is then unpacked to the
// front: a row's 32-bit pixels never reach the filtered rows still to be read. Since that
// overwrites the rows above, the one a filter needs is kept aside.
std::optional<QImage> pixels(const Header& header, QByteArrayView stream)
{
    QImage image = HugePages::newImage(QSize(header.width, header.height),
                                       header.bytesPerPixel == 3 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    const std::size_t length = std::size_t(header.width) * std::size_t(header.bytesPerPixel);
    const std::size_t size = (length + 1) * std::size_t(header.height);
    const auto imageBytes = std::size_t(image.sizeInBytes());
    std::unique_ptr<uchar[]> separate;
    uchar* rows = image.bits() + imageBytes - size;
    if (size > imageBytes) {
        separate.reset(new uchar[size]);
        rows = separate.get();
    }
    if (!inflate(stream, rows, size))
        return std::nullopt;

    std::vector<uchar> above(length, 0);
    for (int y = 0; y < header.height; ++y) {
        uchar* line = rows + std::size_t(y) * (length + 1);
        if (!unfilter(line[0], line + 1, above.data(), length, header.bytesPerPixel))
            return std::nullopt;
        const bool nextNeedsAbove = y + 1 < header.height && line[length + 1] >= 2; // Up, Average, Paeth
        if (nextNeedsAbove)
            std::memcpy(above.data(), line + 1, length);
        packRow(line + 1, header.width, header.bytesPerPixel, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

}

std::optional<QImage> read(QByteArrayView file, qint64 maxPixels)
{
    PngChunks::Walk chunks(file);
    if (!chunks.isPng())
        return std::nullopt;
    std::optional<PngChunks::Chunk> chunk = nextSound(chunks);
    const std::optional<Header> layout = chunk ? header(*chunk, maxPixels) : std::nullopt;
    if (!layout)
        return std::nullopt;

    std::optional<bool> sRgb;
    std::optional<QPoint> dotsPerMetre;
    std::optional<QPoint> origin;
    // The IDAT chunks in order; joined only when there are several.
    std::vector<QByteArrayView> data;
    for (chunk = nextSound(chunks); chunk && chunk->type != "IEND"; chunk = nextSound(chunks)) {
        if (chunk->type == "IDAT" && (data.empty() || data.back().end() + 12 == chunk->data.begin()))
            data.push_back(chunk->data);
        else if (chunk->type == "sRGB" && chunk->data.size() == 1 && data.empty() && !sRgb)
            sRgb = true;
        else if (chunk->type == "pHYs" && !dotsPerMetre && data.empty() && (dotsPerMetre = resolution(chunk->data)))
            continue;
        else if (chunk->type == "oFFs" && !origin && data.empty() && (origin = offset(chunk->data)))
            continue;
        else
            return std::nullopt;
    }
    if (!chunk || data.empty())
        return std::nullopt;

    std::optional<QImage> image;
    try {
        QByteArray joined;
        if (data.size() > 1) {
            for (const QByteArrayView part : data)
                joined.append(part);
        }
        image = pixels(*layout, data.size() > 1 ? QByteArrayView(joined) : data.front());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!image)
        return std::nullopt;
    if (sRgb)
        image->setColorSpace(QColorSpace::SRgb);
    if (dotsPerMetre) {
        image->setDotsPerMeterX(dotsPerMetre->x());
        image->setDotsPerMeterY(dotsPerMetre->y());
    }
    if (origin)
        image->setOffset(*origin);
    return image;
}

}
