#include "io/OwnPngReader.h"

#include "io/PngWriter.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>
#include <libdeflate.h>

namespace {

// 2^40 pixels, far more than any image here has.
constexpr qint64 noLimit = qint64(1) << 40;

// Noise, gradients, repeated rows and flat runs, so that the writer uses every filter.
QImage varied(int width, int height, QImage::Format format, bool translucent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A fixed seed gives the same picture, and so the same files, on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            // Bands of three rows: 0 to 2 are noise, 3 to 5 a gradient, 6 to 8 repeat row 5, 9 to
            // 11 are two flat halves, and row 12 starts over with noise.
            switch ((y / 3) % 4) {
            case 0: pixel = random.generate(); break;
            case 1: pixel = qRgb(x * 5, y * 3, x + y); break;
            case 2: pixel = image.pixel(x, std::max(0, y - 1)); break;
            default: pixel = x < width / 2 ? 0xffffffffu : 0xff102080u; break;
            }
            // Alpha changes from pixel to pixel and wraps: x = 10, y = 5 gives 295 % 256 = 39.
            // Otherwise it is forced to 255, since the noise fills the top byte as well.
            image.setPixel(x, y, translucent ? (pixel & 0xffffffu) | (quint32((x * 29 + y) % 256) << 24) : pixel | 0xff000000u);
        }
    }
    // Converted last, because the repeating band reads back earlier pixels and needs them
    // unchanged.
    return image.convertToFormat(format);
}

// Straight 8-bit pixels, whatever colour space they are labelled with.
QImage straightPixels(const QImage& image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    pixels.setColorSpace(QColorSpace());
    return pixels;
}

// The same image as Qt's reader gives it, in every respect the editor sees.
testing::AssertionResult sameAsQt(const std::optional<QImage>& ours, const QByteArray& file)
{
    const QImage qt = QImage::fromData(file, "png");
    if (!ours)
        return testing::AssertionFailure() << "not read";
    if (ours->format() != qt.format())
        return testing::AssertionFailure() << "format " << ours->format() << " instead of " << qt.format();
    if (*ours != qt)
        return testing::AssertionFailure() << "other pixels";
    if (ours->dotsPerMeterX() != qt.dotsPerMeterX() || ours->dotsPerMeterY() != qt.dotsPerMeterY())
        return testing::AssertionFailure() << "resolution " << ours->dotsPerMeterX() << " instead of " << qt.dotsPerMeterX();
    if (ours->colorSpace() != qt.colorSpace())
        return testing::AssertionFailure() << "other colour space";
    if (ours->offset() != qt.offset())
        return testing::AssertionFailure() << "offset " << ours->offset().x() << "," << ours->offset().y();
    return testing::AssertionSuccess();
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), bytes.data());
    // Exactly four letters are taken, and the checksum below covers them together with the data.
    // The length above counts the data alone.
    const QByteArray typeAndData = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(libdeflate_crc32(0, typeAndData.constData(), std::size_t(typeAndData.size())), crc.data());
    return bytes + typeAndData + crc;
}

// Where the first chunk after IHDR begins.
constexpr qsizetype afterHeader = 8 + 25;

// A PNG of 2 × 2 RGB pixels whose IDAT holds `rows`, compressed correctly.
QByteArray rgbPngOf(const QByteArray& rows)
{
    QByteArray header(8, '\0');
    qToBigEndian<quint32>(2, header.data());
    qToBigEndian<quint32>(2, header.data() + 4);
    // Completes the 13 header bytes: depth 8, colour type 2 for RGB, then zeros for compression,
    // filtering and no interlacing.
    header.append(QByteArray::fromHex("0802000000"));
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    // The bound is the most the compressor can need, so it cannot run out of room; the next step
    // trims the buffer to the size really used.
    QByteArray stream(qsizetype(libdeflate_zlib_compress_bound(compressor, std::size_t(rows.size()))), '\0');
    stream.resize(qsizetype(libdeflate_zlib_compress(compressor, rows.constData(), std::size_t(rows.size()), stream.data(), std::size_t(stream.size()))));
    libdeflate_free_compressor(compressor);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", {});
}

}

TEST(OwnPngReader, ReadsWhatOurWriterWritesAsQtDoes)
{
    struct Case {
        const char* name;
        QImage image;
    };
    QImage atTwoX = varied(40, 30, QImage::Format_RGB32, false);
    atTwoX.setDotsPerMeterX(5669);
    atTwoX.setDotsPerMeterY(5669);
    // Where a capture lay on the screens, left of and above the primary one too.
    QImage placed = varied(20, 10, QImage::Format_RGB32, false);
    placed.setOffset({2560, 360});
    QImage placedAboveLeft = placed;
    placedAboveLeft.setOffset({-1920, -40});
    QImage displayP3 = varied(12, 9, QImage::Format_RGB32, false);
    displayP3.setColorSpace(QColorSpace::DisplayP3);
    const Case cases[] = {
        {"1×1", varied(1, 1, QImage::Format_RGB32, false)},
        {"opaque", varied(67, 41, QImage::Format_RGB32, false)},
        {"with alpha", varied(67, 41, QImage::Format_ARGB32, true)},
        {"premultiplied", varied(30, 20, QImage::Format_ARGB32_Premultiplied, true)},
        {"resolution of a 2× screen", atTwoX},
        {"place on the screens", placed},
        {"place left of and above the primary screen", placedAboveLeft},
        // Spread over several IDAT chunks when made small.
        {"large", varied(1500, 1000, QImage::Format_RGB32, false)},
    };
    for (const Case& c : cases) {
        for (const auto effort : {PngWriter::Effort::smallest, PngWriter::Effort::fastest}) {
            SCOPED_TRACE(std::string(c.name) + (effort == PngWriter::Effort::fastest ? ", fastest" : ", smallest"));
            const QByteArray file = PngWriter::encode(c.image, effort);
            EXPECT_TRUE(sameAsQt(OwnPngReader::read(file, noLimit), file));
            // Qt's reader, which reads every file the user keeps, sees the source's pixels and
            // resolution in the fast file as well.
            const QImage qt = QImage::fromData(file, "png");
            EXPECT_TRUE(straightPixels(qt) == straightPixels(c.image));
            EXPECT_EQ(qt.dotsPerMeterX(), c.image.dotsPerMeterX());
            EXPECT_EQ(qt.offset(), c.image.offset());
        }
    }
    // An ICC profile is Qt's to read.
    EXPECT_FALSE(OwnPngReader::read(PngWriter::encode(displayP3), noLimit));
}

// Every filter type and compression level other writers use, read the same; everything else
// and every broken file is left to Qt's reader.
TEST(OwnPngReader, LeavesEveryOtherLayoutToQt)
{
    const QDir suite(QStringLiteral(TAVELIN_TESTDATA_DIR "/pngsuite/png"));
    for (const QString& name : suite.entryList({QStringLiteral("*.png")})) {
        SCOPED_TRACE(name.toStdString());
        QFile file(suite.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::optional<QImage> ours = OwnPngReader::read(bytes, noLimit);
        // The filter (f0N) and compression level (z0N) files in 8-bit RGB without other chunks.
        const bool plainRgb = QRegularExpression(QStringLiteral("^[fz]0\\dn2c08\\.png$")).match(name).hasMatch();
        // Works both ways: f00n2c08.png and z09n2c08.png must be read, while a file with any other
        // name, such as f99n0g04.png, must be declined even though it may be valid.
        EXPECT_EQ(ours.has_value(), plainRgb);
        if (ours) {
            EXPECT_TRUE(sameAsQt(ours, bytes));
        }
    }
}

TEST(OwnPngReader, RefusesDamagedAndUnknownFiles)
{
    const QByteArray good = PngWriter::encode(varied(50, 40, QImage::Format_RGB32, false), PngWriter::Effort::fastest);
    ASSERT_TRUE(OwnPngReader::read(good, noLimit));
    const qsizetype idat = good.indexOf("IDAT");
    QByteArray flipped = good;
    // The offset counts from the chunk's type, so this flips one bit in data byte 36. The stored
    // checksum no longer matches.
    flipped[idat + 40] = char(flipped[idat + 40] ^ 0x10);
    QByteArray interlaced = good;
    // Replaces the whole 25-byte header chunk, keeping its first 12 data bytes and setting the
    // last, the interlace flag, to 1. The checksum is computed anew, so the flag is the one thing
    // that differs.
    interlaced.replace(8, 25, chunk("IHDR", good.mid(16, 12) + QByteArray(1, '\1')));
    // Two rows of a filter type byte and 2 × 3 bytes.
    const QByteArray rows = QByteArray::fromHex("00 010203040506 02 010101010101");
    // The 14 bytes decode with filters 0 (none) and 2 (up). Below, the first 7 are a single row
    // where the header promises two, doubling them gives four rows, and filter type 7 lies outside
    // the defined 0 to 4.
    ASSERT_TRUE(OwnPngReader::read(rgbPngOf(rows), noLimit));

    struct Case {
        const char* name;
        QByteArray file;
        // Cases that name no limit get this one. The one that does allows 50 × 40 - 1 = 1999
        // pixels for an image of 2000, so it fails by a single pixel.
        qint64 maxPixels = noLimit;
    };
    const Case cases[] = {
        {"a damaged chunk", flipped},
        {"cut short", good.left(good.size() / 2)},
        {"without IEND", good.left(good.size() - 12)},
        {"interlaced", interlaced},
        {"an unknown filter type", rgbPngOf(QByteArray(rows).replace(0, 1, "\x07"))},
        {"rows missing", rgbPngOf(rows.left(7))},
        {"rows to spare", rgbPngOf(rows + rows)},
        {"text before the pixels", good.left(afterHeader) + chunk("tEXt", QByteArray("Title\0x", 7)) + good.mid(afterHeader)},
        {"a gamma chunk", good.left(afterHeader) + chunk("gAMA", QByteArray::fromHex("0000b18f")) + good.mid(afterHeader)},
        {"more pixels than allowed", good, 50 * 40 - 1},
        {"no PNG", QByteArray("GIF89a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text and gamma files are well-formed PNGs with correct checksums; they are declined
        // for the extra chunk, not for damage.
        EXPECT_FALSE(OwnPngReader::read(c.file, c.maxPixels));
    }
}
