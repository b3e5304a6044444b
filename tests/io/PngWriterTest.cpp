/*
 * Turns images into PNG bytes or files through PngWriter, reads them back and compares pixels,
 * resolution and colour space with the source. The pictures come from mixed(), from a synthetic
 * pattern or from the PngSuite folder; writeTo() saves the output of encode(), while the last
 * tests call write() for its handling of paths and failures. Reading back goes through Qt and, for
 * several tests, through Pillow in a Python process and the pngcheck tool, so that an error shared
 * with libpng does not pass unnoticed. Where decoded pixels say too little, the tests look at the
 * chunks, the unpacked rows, the process's memory or the folder's contents.
 */
#include "io/PngWriter.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <set>

namespace {

// Rows of noise, gradients, repeated rows and flat runs, so that every filter gets its turn.
QImage mixed(int width, int height, QImage::Format format, bool translucent)
{
    // Drawn with straight alpha and converted only at the end, so that rows copied from the one
    // above are read back without rounding. The fixed seed gives the same picture on each run.
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y) {
        // Four rows of each kind in turn: 0–3 noise, 4–7 gradient, 8–11 copies, 12–15 flat halves,
        // then noise again from 16. An image of up to four rows is therefore nothing but noise.
        const int kind = (y / 4) % 4;
        for (int x = 0; x < width; ++x) {
            QColor color;
            switch (kind) {
            case 0: color = QColor::fromRgb(random.generate() | 0xff000000); break;
            case 1: color = QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256); break;
            case 2: color = image.pixelColor(x, y == 0 ? 0 : y - 1); break;
            default: color = QColor(x < width / 2 ? Qt::white : Qt::darkBlue); break;
            }
            // Alpha runs through the whole range and wraps: x = 6, y = 3 gives 255, x = 7, y = 3
            // gives 36. Pixel 0, 0 gets 0, so the 1×1 image with alpha is fully transparent.
            // Copied rows repeat only the colour, as alpha still changes with y.
            if (translucent)
                color.setAlpha((x * 37 + y * 11) % 256);
            image.setPixelColor(x, y, color);
        }
    }
    // Whatever this conversion loses, such as colour under low alpha when premultiplied, is lost
    // before the test starts: comparisons use the converted image as the source.
    return image.convertToFormat(format);
}

// The name is the same for each call, so a later image in the same folder overwrites the earlier
// one and must be checked before the next is written. An empty path means that the file could not
// be opened or written.
QString writeTo(const QTemporaryDir& dir, const QImage& image, PngWriter::Effort effort = PngWriter::Effort::smallest)
{
    const QString path = dir.filePath(QStringLiteral("image.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PngWriter::encode(image, effort)) < 0)
        return {};
    return path;
}

// What a decoder must give back: the straight (not premultiplied) 8-bit pixels.
QImage straight(const QImage& image)
{
    // Grey is spread over three channels and 16-bit channels are cut to 8 here, so such sources
    // are compared at the depth this format holds.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Stops at the first differing pixel and names it. Format, resolution and colour space are not
// compared; tests that care about them check them separately.
testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.width() << "×" << actual.height();
    const QImage a = straight(actual);
    const QImage b = straight(expected);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return testing::AssertionFailure() << "pixel " << x << ", " << y << ": " << std::hex << a.pixel(x, y) << " instead of " << b.pixel(x, y);
        }
    }
    return testing::AssertionSuccess();
}

// Decodes with Pillow, a decoder independent of the libpng that Qt uses.
struct PillowImage {
    QString mode;
    QSize size;
    // Zero when Pillow reports no resolution for the file.
    double dpiX = 0;
    double dpiY = 0;
    bool srgb = false;
    bool iccProfile = false;
    QByteArray bytes;
};

std::optional<PillowImage> decodeWithPillow(const QString& path)
{
    // Prints one line of seven fields, then the raw pixels. The line goes through Python's text
    // buffer and the pixels past it, so without the flush in between the pixels could arrive
    // first.
    const char* script = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
dpi = image.info.get("dpi", (0, 0))
sys.stdout.write(f"{image.mode} {image.size[0]} {image.size[1]} {dpi[0]} {dpi[1]} {int('srgb' in image.info)} {int('icc_profile' in image.info)}\n")
sys.stdout.flush()
sys.stdout.buffer.write(image.tobytes())
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return std::nullopt;
    const QByteArray output = python.readAllStandardOutput();
    // Only the first newline ends the header; pixel bytes may hold the same value, which is why
    // the output is not split into lines.
    const qsizetype lineEnd = output.indexOf('\n');
    const QList<QByteArray> fields = output.left(lineEnd).split(' ');
    if (fields.size() != 7)
        return std::nullopt;
    return PillowImage{QString::fromLatin1(fields[0]), QSize(fields[1].toInt(), fields[2].toInt()), fields[3].toDouble(),
                       fields[4].toDouble(), fields[5] == "1", fields[6] == "1", output.mid(lineEnd + 1)};
}

// The bytes Pillow gives for the image: R, G, B (and A) per pixel.
QByteArray channelBytes(const QImage& image, bool withAlpha)
{
    // Without alpha the colour is taken as it stands, not blended onto a background.
    const QImage pixels = straight(image);
    QByteArray bytes;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = pixels.pixel(x, y);
            bytes.append(char(qRed(pixel))).append(char(qGreen(pixel))).append(char(qBlue(pixel)));
            if (withAlpha)
                bytes.append(char(qAlpha(pixel)));
        }
    }
    return bytes;
}

// Also false when the tool cannot be started or runs longer than 30 seconds, so these tests need
// pngcheck installed.
bool pngcheckAccepts(const QString& path)
{
    QProcess pngcheck;
    pngcheck.start(QStringLiteral("pngcheck"), {QStringLiteral("-q"), path});
    return pngcheck.waitForFinished(30000) && pngcheck.exitStatus() == QProcess::NormalExit && pngcheck.exitCode() == 0;
}

struct Chunk {
    QByteArray type;
    QByteArray data;
};

QList<Chunk> chunksOf(const QByteArray& png)
{
    QList<Chunk> chunks;
    // Skips the 8-byte signature. Beside its data a chunk has 12 bytes: length, type and CRC. The
    // 13 data bytes of IHDR thus put the next chunk at 8 + 12 + 13 = 33. The CRC is stepped over,
    // not verified.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qsizetype(qFromBigEndian<quint32>(png.constData() + at));
        chunks.append({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

struct RoundTrip {
    const char* name;
    QImage image;
    // Whether the file must carry an alpha channel. This follows the pixels and not the format:
    // the opaque 3×7 image is premultiplied ARGB and still has to come out as RGB.
    bool translucent;
};

}

TEST(PngWriterTest, DecodesBitExactlyInQtAndPillow)
{
    // A stored deflate block holds at most 65535 bytes; the 22000 pixel row takes 22000 × 4 + 1 =
    // 88001 and has to be split.
    const RoundTrip cases[] = {
        {"1×1 opaque", mixed(1, 1, QImage::Format_RGB32, false), false},
        {"1×1 with alpha", mixed(1, 1, QImage::Format_ARGB32, true), true},
        {"3×7 opaque", mixed(3, 7, QImage::Format_ARGB32_Premultiplied, false), false},
        {"3×7 with alpha", mixed(3, 7, QImage::Format_ARGB32, true), true},
        {"premultiplied with alpha", mixed(61, 40, QImage::Format_ARGB32_Premultiplied, true), true},
        {"24-bit", mixed(33, 18, QImage::Format_RGB888, false), false},
        {"grey", mixed(20, 16, QImage::Format_Grayscale8, false), false},
        {"16 bits per channel", mixed(20, 16, QImage::Format_RGBA64, true), true},
        {"wide", mixed(1030, 20, QImage::Format_RGB32, false), false},
        // A row longer than one stored deflate block.
        {"wider than a stored block", mixed(22000, 3, QImage::Format_ARGB32, true), true},
        // Large enough to be filtered in bands on several threads.
        {"large opaque", mixed(3000, 1900, QImage::Format_ARGB32_Premultiplied, false), false},
        {"large with alpha", mixed(2600, 1700, QImage::Format_ARGB32, true), true},
    };
    QTemporaryDir dir;
    for (const auto effort : {PngWriter::Effort::smallest, PngWriter::Effort::fastest}) {
        for (const RoundTrip& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (effort == PngWriter::Effort::fastest ? ", fastest" : ", smallest"));
            const QString path = writeTo(dir, c.image, effort);
            ASSERT_FALSE(path.isEmpty());
            EXPECT_TRUE(pngcheckAccepts(path));

            const QImage decoded(path);
            ASSERT_FALSE(decoded.isNull());
            EXPECT_TRUE(samePixels(decoded, c.image));

            const std::optional<PillowImage> pillow = decodeWithPillow(path);
            ASSERT_TRUE(pillow.has_value());
            EXPECT_EQ(pillow->mode, c.translucent ? "RGBA" : "RGB");
            EXPECT_EQ(pillow->size, c.image.size());
            // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of pixels.
            EXPECT_TRUE(pillow->bytes == channelBytes(c.image, c.translucent));
        }
    }
}

// Above 160 MiB of filtered rows the encoder streams them through zlib instead of compressing
// them in one piece: the stream must span its IDAT chunks whole, through the last row.
TEST(PngWriterTest, StreamsAnImageTooLargeToFilterInOnePiece)
{
    const int width = 11000;
    const int height = 4000; // 11000 × 4 + 1 bytes per filtered row: 168 MiB
    const QImage pattern = mixed(width, 16, QImage::Format_ARGB32, true);
    QImage image(width, height, QImage::Format_ARGB32);
    // 7 and 16 share no factor, so the source rows run 0, 7, 14, 5, 12 and so on through all
    // sixteen before repeating. Neighbouring rows always differ, and a row lost or doubled between
    // chunks shifts those after it and shows up.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pattern.constScanLine((y * 7) % 16), std::size_t(image.bytesPerLine()));
    QTemporaryDir dir;
    const QString path = writeTo(dir, image);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(pngcheckAccepts(path));
    QImageReader reader(path);
    // The limit is in megabytes; the decoded pixels alone take 11000 × 4000 × 4 bytes, about 168
    // MiB.
    reader.setAllocationLimit(1024);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    // A failed read gives a null image and ends the test here, before memcmp touches rows that do
    // not exist.
    ASSERT_EQ(decoded.size(), image.size());
    for (int y = 0; y < height; ++y)
        ASSERT_EQ(std::memcmp(decoded.constScanLine(y), image.constScanLine(y), std::size_t(image.bytesPerLine())), 0) << "row " << y;
}

namespace {

// What the process holds in resident memory, in KiB.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field counts resident pages; with pages of 4096 bytes each one adds 4 KiB.
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

}

// The program stays up between saves: what an encode needs beside the image and the file (its
// filtered rows, room for the compressed stream) goes back to the system when it ends, rather
// than staying for the next save.
TEST(PngWriterTest, KeepsNoBufferOfTheImagesSizeOnceEncoded)
{
    // Compressor and threads set up first, on an image too small to leave much behind.
    ASSERT_FALSE(PngWriter::encode(mixed(64, 64, QImage::Format_RGB32, false)).isEmpty());
    // 36 MB of filtered rows, filtered and compressed in one piece.
    QImage image(4000, 3000, QImage::Format_RGB32);
    // Writing each pixel brings the image's own 48 MB into memory before the first measurement,
    // and the flat colour keeps the compressed file small.
    image.fill(Qt::darkCyan);
    const long before = residentKiB();
    ASSERT_GE(before, 0);
    const QByteArray png = PngWriter::encode(image);
    ASSERT_FALSE(png.isEmpty());
    // The file is still held, so its size is taken off the growth. The 8 MiB left over allow for
    // small allocations, but not for the 36 MB of rows.
    EXPECT_LT(residentKiB() - before - png.size() / 1024, 8 * 1024);
}

TEST(PngWriterTest, RoundTripsThePngSuite)
{
    const QDir suite(QStringLiteral(TAVELIN_TESTDATA_DIR "/pngsuite/png"));
    QTemporaryDir dir;
    int checked = 0;
    for (const QString& name : suite.entryList({QStringLiteral("*.png")})) {
        if (name.startsWith(QLatin1Char('x')))
            continue; // the suite's deliberately broken files
        const QImage original(suite.filePath(name));
        ASSERT_FALSE(original.isNull()) << name.toStdString();
        SCOPED_TRACE(name.toStdString());
        const QString path = writeTo(dir, original);
        EXPECT_TRUE(pngcheckAccepts(path));
        EXPECT_TRUE(samePixels(QImage(path), original));
        ++checked;
    }
    // Without this count an empty or missing suite folder would let the test pass with nothing
    // compared.
    EXPECT_GT(checked, 100);
}

TEST(PngWriterTest, StoresTheResolution)
{
    QTemporaryDir dir;
    QImage image = mixed(9, 5, QImage::Format_RGB32, false);
    image.setDotsPerMeterX(5669); // 144 dpi
    image.setDotsPerMeterY(2835); // 72 dpi
    const QString path = writeTo(dir, image);
    const QImage decoded(path);
    EXPECT_EQ(decoded.dotsPerMeterX(), 5669);
    EXPECT_EQ(decoded.dotsPerMeterY(), 2835);
    const std::optional<PillowImage> pillow = decodeWithPillow(path);
    ASSERT_TRUE(pillow.has_value());
    // PNG stores whole pixels per metre, so the values come back slightly off: 5669 × 0.0254 =
    // 143.993 and 2835 × 0.0254 = 72.009. Different values for the axes reveal a swap.
    EXPECT_NEAR(pillow->dpiX, 144, 0.01);
    EXPECT_NEAR(pillow->dpiY, 72, 0.01);
}

TEST(PngWriterTest, KeepsTheColourSpace)
{
    struct SpaceCase {
        const char* name;
        QColorSpace space;
        // Differs from the space set only for an image without one, which comes back labelled
        // sRGB.
        QColorSpace readBack;
        bool srgbChunk;
    };
    const SpaceCase cases[] = {
        {"none, taken as sRGB", QColorSpace(), QColorSpace(QColorSpace::SRgb), true},
        {"sRGB", QColorSpace(QColorSpace::SRgb), QColorSpace(QColorSpace::SRgb), true},
        {"Display P3", QColorSpace(QColorSpace::DisplayP3), QColorSpace(QColorSpace::DisplayP3), false},
        {"Adobe RGB", QColorSpace(QColorSpace::AdobeRgb), QColorSpace(QColorSpace::AdobeRgb), false},
    };
    QTemporaryDir dir;
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = mixed(8, 8, QImage::Format_RGB32, false);
        // Only labels the pixels; their values stay as they are.
        image.setColorSpace(c.space);
        const QString path = writeTo(dir, image);
        EXPECT_TRUE(pngcheckAccepts(path));
        EXPECT_EQ(QImage(path).colorSpace(), c.readBack);
        const std::optional<PillowImage> pillow = decodeWithPillow(path);
        ASSERT_TRUE(pillow.has_value());
        // Exactly one of the two may be present: the sRGB mark or an embedded profile.
        EXPECT_EQ(pillow->srgb, c.srgbChunk);
        EXPECT_EQ(pillow->iccProfile, !c.srgbChunk);
    }
}

TEST(PngWriterTest, ChoosesAFilterPerRow)
{
    // The IDAT chunks are pieces of a single zlib stream and can be unpacked only once joined in
    // file order.
    QByteArray stream;
    const QImage image = mixed(64, 64, QImage::Format_RGB32, false);
    for (const Chunk& chunk : chunksOf(PngWriter::encode(image))) {
        if (chunk.type == "IDAT")
            stream += chunk.data;
    }
    // qUncompress wants the unpacked size in front of the zlib stream.
    const qsizetype rowLength = 1 + 64 * 3;
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(rowLength * 64), sized.data());
    const QByteArray rows = qUncompress(sized + stream);
    ASSERT_EQ(rows.size(), rowLength * 64);
    std::set<int> used;
    // Each row starts with its filter type, here at 0, 193, 386 and so on. The size check above
    // keeps these positions inside the data.
    for (qsizetype row = 0; row < 64; ++row)
        used.insert(rows[row * rowLength]);
    EXPECT_TRUE(used.count(1)); // gradients along the row
    EXPECT_TRUE(used.count(2)); // rows repeating the one above
    EXPECT_GE(used.size(), 3u);
}

TEST(PngWriterTest, WriteReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(PngWriter::write(mixed(40, 30, QImage::Format_RGB32, false), path).ok());
    const QImage second = mixed(7, 5, QImage::Format_ARGB32, true);
    ASSERT_TRUE(PngWriter::write(second, path).ok());
    EXPECT_TRUE(samePixels(QImage(path), second));
    // A temporary file left beside the target would show up in this listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("shot.png")});
}

TEST(PngWriterTest, WriteTakesARelativePathFromTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const WriteResult written = PngWriter::write(mixed(4, 4, QImage::Format_RGB32, false), QStringLiteral("relative.png"));
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is removed.
    QDir::setCurrent(previous);
    EXPECT_TRUE(written.ok());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("relative.png"))));
}

TEST(PngWriterTest, FailedWriteLeavesNothingBehindAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QImage image = mixed(4, 4, QImage::Format_RGB32, false);
    const QString targets[] = {
        dir.filePath(QStringLiteral("missing/shot.png")), // a folder that does not exist
        dir.filePath(QStringLiteral("folder")),           // a folder in the way
    };
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const WriteResult written = PngWriter::write(image, target);
        ASSERT_FALSE(written.ok());
        EXPECT_FALSE(written.reason().trimmed().isEmpty());
        // Neither the missing folder nor a temporary file may have been created, and the folder in
        // the way must still be there.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("folder")});
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }
}

TEST(PngWriterTest, NullImageGivesNoDataAndNoFile)
{
    QTemporaryDir dir;
    EXPECT_TRUE(PngWriter::encode(QImage()).isEmpty());
    const QString path = dir.filePath(QStringLiteral("null.png"));
    // Nothing to encode counts as a failure, so no empty file appears under the requested name.
    EXPECT_FALSE(PngWriter::write(QImage(), path).ok());
    EXPECT_FALSE(QFile::exists(path));
}
