#include "io/PngWriter.h"

#include "io/AtomicFile.h"
#include "io/PngChunks.h"
#include "system/HugePages.h"
#include "system/ParallelTasks.h"
#include "io/PngFilters.h"

#include <QColorSpace>
#include <QtEndian>
#include <QThread>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace PngWriter {

namespace {

// Level 2 of libdeflate, after per-row filtering, writes smaller files than zlib's default
// level in a small fraction of its time (see bench/png_writer.cpp).
constexpr int compressionLevel = 2;
// zlib's default level for images too large to filter in one piece: at 16384 × 16384 it wrote a
// smaller file in less time than libdeflate over the whole buffer (bench/save_memory.cpp).
constexpr int streamedCompressionLevel = Z_DEFAULT_COMPRESSION;
constexpr std::size_t maxIdatLength = std::size_t(1) << 20;
constexpr std::size_t maxChunkLength = (std::size_t(1) << 31) - 1;
// A stored deflate block carries at most this many bytes.
constexpr std::size_t maxStoredBlock = 65535;
// Smaller images are filtered in one piece: handing work to a thread costs more than it saves.
constexpr std::size_t minimumBandBytes = std::size_t(4) << 20;
// Filtered rows up to this size are compressed in one piece (an 8K screen's fit); a larger image
// is streamed, or the save would hold its filtered rows and their worst-case output at once.
constexpr std::size_t wholeBufferBytes = std::size_t(160) << 20;
constexpr uchar colourTypeRgb = 2;
constexpr uchar colourTypeRgba = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Kept per thread between calls: small, and its tables are set afresh for each stream anyway.
libdeflate_compressor* compressor()
{
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorDeleter> instance{
        libdeflate_alloc_compressor(compressionLevel)};
    return instance.get();
}

// Memory for one encode, handed back to the system as soon as the encode ends. Buffers the size
// of the image kept for the next save held tens of megabytes in the idle program for good (a 5K
// save left 86 MiB behind), while touching them afresh costs a few milliseconds.
class Scratch {
public:
    explicit Scratch(std::size_t bytes)
        : m_mapping(HugePages::map(bytes)), m_size(bytes)
    {
        if (!m_mapping.first)
            throw std::bad_alloc();
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { HugePages::unmap(m_mapping); }

    uchar* data() const { return m_mapping.first; }
    std::size_t size() const { return m_size; }

private:
    HugePages::Mapping m_mapping;
    std::size_t m_size;
};

// A zlib stream in memory of its own.
struct Stream {
    explicit Stream(std::size_t bound) : buffer(bound) {}
    QByteArrayView bytes() const { return QByteArrayView(buffer.data(), qsizetype(length)); }

    Scratch buffer;
    std::size_t length = 0;
};

// The image as 32-bit pixels: RGB32 when it has no alpha channel, else ARGB32 or ARGB32
// premultiplied.
QImage thirtyTwoBitPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool isOpaque(const QImage& pixels)
{
    if (!pixels.hasAlphaChannel())
        return true;
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        QRgb all = 0xffffffff;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (qAlpha(all) != 0xff)
            return false;
    }
    return true;
}

// A row as PNG wants it: red, green, blue (and alpha) bytes. Each pixel is stored as one 32-bit
// word whose last byte the next pixel overwrites; the last pixel goes byte by byte, so nothing
// past the row is touched.
void unpackRow(const QImage& image, int y, bool opaque, uchar* out)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    if (width == 0)
        return;
    if (opaque) {
        for (int x = 0; x + 1 < width; ++x, out += 3) {
            const quint32 rgb = qToBigEndian(quint32(pixels[x]) << 8);
            std::memcpy(out, &rgb, sizeof rgb);
        }
        const QRgb last = pixels[width - 1];
        out[0] = uchar(qRed(last));
        out[1] = uchar(qGreen(last));
        out[2] = uchar(qBlue(last));
    } else {
        for (int x = 0; x < width; ++x, out += 4) {
            const quint32 rgba = qToBigEndian(quint32(pixels[x]) << 8 | quint32(pixels[x]) >> 24);
            std::memcpy(out, &rgba, sizeof rgba);
        }
    }
}

// Filters the image's rows one after another from `top`, each against the row above it, with
// only those two rows unpacked.
class RowFilter {
public:
    RowFilter(const QImage& image, bool opaque, int top)
        : m_image(image), m_opaque(opaque), m_bytesPerPixel(opaque ? 3 : 4),
          m_rowLength(std::size_t(image.width()) * m_bytesPerPixel),
          // Each row is preceded by one pixel of zeros standing for what lies left of the image.
          m_rows(2 * (m_rowLength + m_bytesPerPixel), 0), m_next(top)
    {
        if (top > 0)
            unpackRow(m_image, top - 1, m_opaque, above());
    }

    std::size_t filteredLength() const { return m_rowLength + 1; }

    // The next row as its filter type byte and filtered bytes, written to `out`.
    void filterNext(uchar* out)
    {
        unpackRow(m_image, m_next, m_opaque, current());
        PngFilters::filterRow(current(), above(), m_rowLength, m_bytesPerPixel, out);
        m_currentFirst = !m_currentFirst;
        ++m_next;
    }

private:
    uchar* row(bool first) { return m_rows.data() + m_bytesPerPixel + (first ? 0 : m_rowLength + m_bytesPerPixel); }
    uchar* current() { return row(m_currentFirst); }
    uchar* above() { return row(!m_currentFirst); }

    const QImage& m_image;
    bool m_opaque;
    int m_bytesPerPixel;
    std::size_t m_rowLength;
    std::vector<uchar> m_rows;
    int m_next;
    bool m_currentFirst = false;
};

// Filters rows [top, bottom) of the image into `out`, which holds every filtered row.
void filterBand(const QImage& image, bool opaque, int top, int bottom, uchar* out)
{
    RowFilter filter(image, opaque, top);
    for (int y = top; y < bottom; ++y)
        filter.filterNext(out + std::size_t(y) * filter.filteredLength());
}

std::size_t filteredBytes(const QImage& image, bool opaque)
{
    return (std::size_t(image.width()) * (opaque ? 3 : 4) + 1) * std::size_t(image.height());
}

// Runs `work(top, bottom)` on bands of rows that together cover the image's `height`, on every
// core for a large image; a small one is one band.
void inBands(int height, std::size_t bytes, const std::function<void(int, int)>& work)
{
    const int bands = std::clamp(int(bytes / minimumBandBytes), 1, std::max(1, QThread::idealThreadCount()));
    runInParallel(bands, bands, [&](qsizetype band) { work(int(height * band / bands), int(height * (band + 1) / bands)); });
}

// The filtered scan lines.
std::unique_ptr<Scratch> filteredRows(const QImage& image, bool opaque)
{
    auto rows = std::make_unique<Scratch>(filteredBytes(image, opaque));
    uchar* out = rows->data();
    inBands(image.height(), rows->size(), [&](int top, int bottom) { filterBand(image, opaque, top, bottom, out); });
    return rows;
}

// A zlib stream of `data`; its length is 0 when compression fails.
std::unique_ptr<Stream> compressed(const uchar* data, std::size_t length)
{
    libdeflate_compressor* const packer = compressor();
    if (!packer)
        return {};
    auto stream = std::make_unique<Stream>(libdeflate_zlib_compress_bound(packer, length));
    stream->length = libdeflate_zlib_compress(packer, data, length, stream->buffer.data(), stream->buffer.size());
    return stream;
}

// For a capture on its way to the editor: unfiltered rows in stored deflate blocks, written
// straight into one IDAT chunk. Neither a compressor nor a copy of all rows: the first touch of
// fresh memory costs more than anything else done here, so bands of rows are written on every
// core, and the reader finds the stream whole.
bool appendStoredIdat(QByteArray& png, const QImage& image, bool opaque)
{
    const std::size_t rowLength = std::size_t(image.width()) * (opaque ? 3 : 4) + 1;
    const std::size_t blocksPerRow = (rowLength + maxStoredBlock - 1) / maxStoredBlock;
    // Every row in its blocks of 5 header bytes each.
    const std::size_t rowSpan = rowLength + 5 * blocksPerRow;
    // The zlib header, the rows, the Adler-32 check.
    const std::size_t streamLength = 2 + std::size_t(image.height()) * rowSpan + 4;
    if (streamLength > maxChunkLength)
        return false;
    uchar* const stream = PngChunks::appendUnsealed(png, "IDAT", streamLength);
    stream[0] = 0x78; // deflate with a 32 KiB window
    stream[1] = 0x01; // no dictionary, the check bits
    uchar* const rows = stream + 2;
    const int height = image.height();
    inBands(height, rowSpan * std::size_t(height), [&](int top, int bottom) {
        std::vector<uchar> row(rowLength, 0); // filter type 0, none
        for (int y = top; y < bottom; ++y) {
            unpackRow(image, y, opaque, row.data() + 1);
            uchar* out = rows + std::size_t(y) * rowSpan;
            for (std::size_t at = 0; at < rowLength; at += maxStoredBlock) {
                const auto length = std::uint16_t(std::min(maxStoredBlock, rowLength - at));
                const bool last = y == height - 1 && at + length == rowLength;
                const std::array<uchar, 5> header{uchar(last), uchar(length), uchar(length >> 8), uchar(~length),
                                                  uchar(std::uint16_t(~length) >> 8)};
                out = std::copy(header.begin(), header.end(), out);
                out = std::copy_n(row.data() + at, length, out);
            }
        }
    });
    // The check covers the row bytes alone, block headers left out.
    std::uint32_t adler = 1;
    for (int y = 0; y < height; ++y) {
        const uchar* in = rows + std::size_t(y) * rowSpan;
        for (std::size_t at = 0; at < rowLength; at += maxStoredBlock) {
            const std::size_t length = std::min(maxStoredBlock, rowLength - at);
            adler = libdeflate_adler32(adler, in + 5, length);
            in += 5 + length;
        }
    }
    uchar* const end = rows + std::size_t(height) * rowSpan;
    qToBigEndian(adler, end);
    PngChunks::seal(stream, streamLength);
    PngChunks::append(png, "IEND", {});
    return true;
}

// For an image whose filtered rows would not fit in memory at once (above `wholeBufferBytes`): each row
// is filtered and handed to zlib's streaming deflate, whose output goes into IDAT chunks as it
// comes, so the save holds the image and its file but never all filtered rows or a worst-case
// output buffer. libdeflate, which makes the smaller files faster, compresses only whole buffers.
bool appendStreamedIdat(QByteArray& png, const QImage& image, bool opaque)
{
    z_stream stream{};
    if (deflateInit2(&stream, streamedCompressionLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_streamp)> ended(&stream, deflateEnd);
    RowFilter filter(image, opaque, 0);
    std::vector<uchar> filtered(filter.filteredLength());
    std::vector<uchar> out(maxIdatLength);
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const auto flushChunk = [&] {
        PngChunks::append(png, "IDAT", QByteArrayView(out.data(), qsizetype(out.size() - stream.avail_out)));
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
    };
    for (int y = 0; y < image.height(); ++y) {
        filter.filterNext(filtered.data());
        stream.next_in = filtered.data();
        stream.avail_in = uInt(filtered.size());
        const int flush = y == image.height() - 1 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            if (stream.avail_out == 0)
                flushChunk();
        } while (stream.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    if (stream.avail_out < out.size())
        flushChunk();
    PngChunks::append(png, "IEND", {});
    return true;
}

QByteArray headerData(const QImage& image, bool opaque)
{
    QByteArray header;
    PngChunks::appendBigEndian(header, std::uint32_t(image.width()));
    PngChunks::appendBigEndian(header, std::uint32_t(image.height()));
    // Bit depth 8, the colour type, deflate compression, adaptive filtering, no interlace.
    const std::array<char, 5> layout{8, char(opaque ? colourTypeRgb : colourTypeRgba), 0, 0, 0};
    header.append(layout.data(), qsizetype(layout.size()));
    return header;
}

// An sRGB chunk for sRGB (and for pixels without a colour space: screens are sRGB unless they
// say otherwise); the ICC profile for any other space. Should no profile be at hand, the
// pixels are still worth more than their label.
void appendColourSpace(QByteArray& png, const QColorSpace& space)
{
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb)) {
        PngChunks::append(png, "sRGB", QByteArrayView("\0", 1)); // perceptual rendering intent
        return;
    }
    const QByteArray profile = space.iccProfile();
    if (profile.isEmpty())
        return;
    const std::unique_ptr<Stream> packed = compressed(reinterpret_cast<const uchar*>(profile.constData()),
                                                      std::size_t(profile.size()));
    if (!packed || packed->length == 0)
        return;
    // The profile's name, its terminator and the deflate method.
    QByteArray data("ICC profile\0\0", 13);
    data.append(packed->bytes());
    PngChunks::append(png, "iCCP", data);
}

}

QByteArray encode(const QImage& image, Effort effort)
{
    if (image.isNull())
        return {};
    QImage pixels = thirtyTwoBitPixels(image);
    const bool opaque = isOpaque(pixels);
    // Opaque premultiplied pixels are already straight.
    if (!opaque && pixels.format() == QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return {};

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    PngChunks::append(png, "IHDR", headerData(pixels, opaque));
    appendColourSpace(png, image.colorSpace());
    if (pixels.dotsPerMeterX() > 0 && pixels.dotsPerMeterY() > 0)
        PngChunks::append(png, "pHYs", PngChunks::pairData({quint32(pixels.dotsPerMeterX()), quint32(pixels.dotsPerMeterY())},
                                                           PngChunks::Unit::metre));
    // Where the picture lay on the screens, in pixels: the editor opens there.
    if (!image.offset().isNull())
        PngChunks::append(png, "oFFs", PngChunks::pairData({quint32(image.offset().x()), quint32(image.offset().y())},
                                                           PngChunks::Unit::pixel));

    std::unique_ptr<Stream> packed;
    try {
        if (effort == Effort::fastest)
            return appendStoredIdat(png, pixels, opaque) ? png : QByteArray();
        if (filteredBytes(pixels, opaque) > wholeBufferBytes)
            return appendStreamedIdat(png, pixels, opaque) ? png : QByteArray();
        const std::unique_ptr<Scratch> rows = filteredRows(pixels, opaque);
        packed = compressed(rows->data(), rows->size());
    } catch (const std::bad_alloc&) {
        return {}; // an image too large for the memory left
    }
    if (!packed || packed->length == 0)
        return {};
    const QByteArrayView stream = packed->bytes();
    png.reserve(png.size() + stream.size() + 12 * (stream.size() / qsizetype(maxIdatLength) + 2));
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(maxIdatLength))
        PngChunks::append(png, "IDAT", stream.sliced(at, std::min(stream.size() - at, qsizetype(maxIdatLength))));
    PngChunks::append(png, "IEND", {});
    return png;
}

WriteResult write(const QImage& image, const QString& path)
{
    const QByteArray png = encode(image);
    // encode() fails only on a null image or when memory runs out.
    if (png.isEmpty())
        return WriteResult::failed(image.isNull() ? EINVAL : ENOMEM);
    return writeEncoded(png, path);
}

WriteResult writeEncoded(const QByteArray& png, const QString& path)
{
    if (png.isEmpty())
        return WriteResult::failed(EINVAL);
    return AtomicFile::replace(path, png, AtomicFile::Readers::asUmaskSays);
}

}
