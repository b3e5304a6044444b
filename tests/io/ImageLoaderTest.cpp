/*
 * Exercises image loading through real files in a temporary folder. The helpers either encode a
 * small picture with a chosen resolution or assemble raw bytes whose headers claim sizes and
 * densities the data does not back. The resulting URL goes to the loader, whose answer is a
 * variant: one helper keeps only the loaded image, the other only the failure, so a test can
 * assert on either side. The tests cover resolution units, refusal of damaged or oversized input,
 * the reasons given for a failure, and file names that are not valid text.
 */
#include "io/ImageLoader.h"
#include "io/PngWriter.h"
#include "support/FailingMount.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

namespace {

const QString suite = QStringLiteral(TAVELIN_TESTDATA_DIR "/pngsuite/png");

// The image, or none when the loader gave a failure.
std::optional<LoadedImage> loadImage(const QUrl& url)
{
    // Not const, so that the image can be moved out of the variant instead of copied.
    LoadResult loaded = ImageLoader::load(url);
    if (auto* image = std::get_if<LoadedImage>(&loaded))
        return std::move(*image);
    return std::nullopt;
}

// GoogleTest builds a new fixture for each test, so each gets its own folder, removed with its
// files afterwards. File names need to be unique only within one test.
class ImageLoaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl write(const QString& name, const QByteArray& bytes) const
    {
        // The destructor closes the file on return, so the bytes are written out before the caller
        // loads the URL.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path(name));
    }
    // Takes the image by value because it stamps the resolution on it: 72 dpi is 72 / 0.0254 =
    // 2834.6, stored as 2835 dots per metre. The explicit format wins over the suffix, which lets
    // a test put PNG data under a .jpg name.
    QUrl save(const QString& name, QImage image, double dpi, const char* format) const
    {
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        QImageWriter writer(path(name), format);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return QUrl::fromLocalFile(path(name));
    }

    QTemporaryDir dir{TestHome::root() + "/images-XXXXXX"};
};

// At the default size the channels stay below 256 (39 × 6 = 234 and 29 × 8 = 232), so no two
// pixels are alike. In larger images they wrap, since qRgba keeps the low 8 bits of each.
QImage sample(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 6, y * 8, 128, 255));
    return image;
}

// Lays out one PNG chunk: big-endian length, type, data, CRC. The length counts the data alone,
// while the CRC covers type and data, so a chunk without data still takes 12 bytes.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = type + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(libdeflate_crc32(0, body.constData(), size_t(body.size())), crc.data());
    return out + crc;
}

// A well-formed PNG header claiming width × height, followed by a tiny image data chunk.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The three bytes left at zero are the compression, filter and interlace methods, all valid
    // values, so only the claimed size is out of the ordinary.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr)
        + chunk("IDAT", QByteArray::fromHex("789c030000000001")) + chunk("IEND", {});
}

TEST_F(ImageLoaderTest, ConformanceSuiteLoadsValidFilesAndRefusesCorruptOnes)
{
    const QStringList files = QDir(suite).entryList({"*.png"}, QDir::Files);
    // Without this, a missing or nearly empty folder would let the loop pass with nothing checked.
    ASSERT_GT(files.size(), 150);
    for (const QString& name : files) {
        const auto loaded = loadImage(QUrl::fromLocalFile(suite + "/" + name));
        // In this suite a leading x in the name marks a deliberately corrupt file.
        if (name.startsWith('x')) {
            EXPECT_FALSE(loaded) << name.toStdString();
            continue;
        }
        ASSERT_TRUE(loaded) << name.toStdString();
        EXPECT_FALSE(loaded->image.isNull()) << name.toStdString();
        // The suite's only resolutions are aspect ratios and 25 dpi.
        EXPECT_EQ(loaded->unit, 1.0) << name.toStdString();
    }
}

// The unit is a whole number; an edited copy keeps the file's own resolution, which at a
// fractional scale (108 dpi at 1.5×, 90 at 1.25×) is not the unit's.
TEST_F(ImageLoaderTest, UnitComesFromTheHorizontalResolution)
{
    // The unit is the dpi over 72, rounded, and at least 1: 100 / 72 = 1.39 gives 1, 108 / 72 =
    // 1.5 gives 2, 180 / 72 = 2.5 gives 3. The kept figure is dpi / 0.0254, so 90 dpi stays 3543.
    // The 25 dpi row differs: its own 984 is not kept and 2835, which is 72 dpi, takes its place.
    const struct {
        double dpi;
        double unit;
        int keptDotsPerMetre;
    } cases[] = {{72, 1, 2835},  {25, 1, 2835},  {90, 1, 3543},  {100, 1, 3937},  {108, 2, 4252},
                 {144, 2, 5669}, {180, 3, 7087}, {216, 3, 8504}, {300, 4, 11811}, {576, 8, 22677}};
    for (const auto& c : cases) {
        const auto loaded = loadImage(save(QString("dpi-%1.png").arg(c.dpi), sample(), c.dpi, "png"));
        ASSERT_TRUE(loaded) << c.dpi;
        EXPECT_EQ(loaded->unit, c.unit) << c.dpi;
        EXPECT_EQ(loaded->dotsPerMetre, c.keptDotsPerMetre) << c.dpi;
        EXPECT_EQ(loaded->image.size(), QSize(40, 30));
        // The far corner shows that decoding reached the last row and column.
        EXPECT_EQ(loaded->image.pixel(39, 29), sample().pixel(39, 29));
    }
}

TEST_F(ImageLoaderTest, OnlyTheHorizontalResolutionCounts)
{
    QImage image = sample();
    // The axes disagree and are then swapped, so a loader that used the vertical figure, or an
    // average of the two, would fail at least one half.
    image.setDotsPerMeterX(5669); // 144 dpi
    image.setDotsPerMeterY(2835); // 72 dpi
    ASSERT_TRUE(image.save(path("h144.png")));
    EXPECT_EQ(loadImage(QUrl::fromLocalFile(path("h144.png")))->unit, 2.0);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(5669);
    ASSERT_TRUE(image.save(path("v144.png")));
    EXPECT_EQ(loadImage(QUrl::fromLocalFile(path("v144.png")))->unit, 1.0);
}

TEST_F(ImageLoaderTest, OtherFormatsCarryTheirResolutionToo)
{
    const auto jpeg = loadImage(save("shot.jpg", sample(), 144, "jpeg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->unit, 2.0);
    const auto tiff = loadImage(save("shot.tif", sample(), 216, "tiff"));
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->unit, 3.0);
    EXPECT_EQ(tiff->image.size(), QSize(40, 30));
}

// A PNG whose pHYs chunk says `pixelsPerMetre` horizontally, whatever the number.
QByteArray pngWithPhys(quint32 pixelsPerMetre)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(sample().save(&buffer, "PNG"));
    const qsizetype at = png.indexOf("pHYs");
    EXPECT_GT(at, 0);
    QByteArray data(9, '\0');
    qToBigEndian<quint32>(pixelsPerMetre, data.data());
    qToBigEndian<quint32>(2835, data.data() + 4);
    data[8] = 1; // per metre
    const QByteArray replaced = chunk("pHYs", data);
    // The search finds the type field, four bytes after the chunk begins, hence at - 4. Old and
    // new chunks are both 4 + 4 + 9 + 4 = 21 bytes, so skipping the new one's size lands on the
    // chunk that follows. Building it anew also gives it a matching CRC.
    return png.left(at - 4) + replaced + png.mid(at - 4 + replaced.size());
}

// A resolution no screen has is damage or a print density: no resolution, unit 1, and an
// edited copy says 72 dpi rather than pass the figure on.
TEST_F(ImageLoaderTest, AbsurdResolutionCountsAsNone)
{
    // The limit sits between the middle rows: 45354 × 0.0254 / 72 is 16.0 and is taken, 46772
    // gives 16.5, which rounds to 17 and is dropped. The first figure does not fit a signed 32-bit
    // integer. The last row is an ordinary 2× file, which shows that replacing the chunk does not
    // itself spoil the result.
    const struct {
        quint32 pixelsPerMetre;
        double unit;
        int keptDotsPerMetre;
    } cases[] = {
        {4000000000u, 1, 2835}, // a unit of 1.5 million
        {45354, 16, 45354},     // 1152 dpi, the largest unit taken
        {46772, 1, 2835},       // 1188 dpi: unit 17
        {5669, 2, 5669},
    };
    for (const auto& c : cases) {
        const auto loaded = loadImage(write(QString("phys-%1.png").arg(c.pixelsPerMetre), pngWithPhys(c.pixelsPerMetre)));
        ASSERT_TRUE(loaded) << c.pixelsPerMetre;
        EXPECT_EQ(loaded->unit, c.unit) << c.pixelsPerMetre;
        EXPECT_EQ(loaded->dotsPerMetre, c.keptDotsPerMetre) << c.pixelsPerMetre;
    }
}

// The JFIF header's own density decides; Qt's reader would round 108 dpi down below the half.
TEST_F(ImageLoaderTest, JpegUnitComesFromTheFilesOwnDensity)
{
    // Densities per centimetre are multiplied by 2.54 first: 43 becomes 109.2 dpi, 1.52 units, so
    // 2, while 42 becomes 106.7 dpi, 1.48 units, so 1. With units 0 the 144 is only a ratio and
    // the unit stays 1.
    const struct {
        quint8 units; // 1: dots per inch, 2: dots per centimetre, 0: aspect ratio only
        quint16 density;
        double unit;
    } cases[] = {{1, 108, 2}, {1, 107, 1}, {1, 300, 4}, {2, 43, 2}, {2, 42, 1}, {0, 144, 1}};
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage image = sample();
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
    }
    // The fixed offsets below depend on the JFIF segment coming first. Six bytes of markers and
    // length precede the 5-byte identifier and 2-byte version, which puts the units at 13 and the
    // two densities at 14 and 16.
    ASSERT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
    for (const auto& c : cases) {
        QByteArray file = jpeg;
        file[13] = char(c.units);
        qToBigEndian<quint16>(c.density, file.data() + 14);
        qToBigEndian<quint16>(c.density, file.data() + 16);
        const auto loaded = loadImage(write(QString("jfif-%1-%2.jpg").arg(c.units).arg(c.density), file));
        ASSERT_TRUE(loaded) << c.density;
        EXPECT_EQ(loaded->unit, c.unit) << int(c.units) << " " << c.density;
    }
}

TEST_F(ImageLoaderTest, FormatIsTakenFromTheContentNotTheName)
{
    const auto loaded = loadImage(save("really-a-png.jpg", sample(), 144, "png"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->unit, 2.0);
}

TEST_F(ImageLoaderTest, WhatIsNoImageGivesNoValue)
{
    QFile good(suite + "/basn2c08.png");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray png = good.readAll();

    // The cuts fall at different depths. Forty bytes hold the 8-byte signature, the 25-byte header
    // chunk and 7 bytes of the next one. Dropping the last 12 removes just the empty end chunk, so
    // the load must fail even with all pixel data present.
    const QUrl cases[] = {
        write("empty.png", {}),
        write("text.png", "just some text, not an image\n"),
        write("half.png", png.left(png.size() / 2)),
        write("header-only.png", png.left(40)),
        write("no-end.png", png.left(png.size() - 12)),
        QUrl::fromLocalFile(path("missing.png")),
        QUrl::fromLocalFile(dir.path()),
        QUrl("https://example.com/image.png"),
        QUrl(),
    };
    for (const QUrl& url : cases)
        EXPECT_FALSE(loadImage(url)) << url.toString().toStdString();
}

TEST_F(ImageLoaderTest, AbsurdDimensionsAreRefusedBeforeDecoding)
{
    EXPECT_FALSE(loadImage(write("huge.png", pngClaiming(100000, 100000))));
    EXPECT_FALSE(loadImage(write("wide.png", pngClaiming(0x7fffffff, 1))));
    // This is 4,294,836,225 pixels, a count that still fits 32 unsigned bits although its size in
    // bytes does not.
    EXPECT_FALSE(loadImage(write("max.png", pngClaiming(65535, 65535))));

    QByteArray bmp(54, '\0'); // BITMAPFILEHEADER + BITMAPINFOHEADER claiming 200000 × 200000
    bmp[0] = 'B';
    bmp[1] = 'M';
    // BMP fields are little-endian, unlike PNG's. Offset 10 says where the pixels start (14 + 40 =
    // 54, here the end of the file), 14 the size of the info header, 18 and 22 width and height,
    // 26 the planes and 28 the bits per pixel.
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(200000, bmp.data() + 18);
    qToLittleEndian<qint32>(200000, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    EXPECT_FALSE(loadImage(write("huge.bmp", bmp)));

    // An animation whose header says 4 × 3 while its one frame claims 4 177 526 788 × 4: the
    // decoder asks for more memory than exists, is refused, and gives up.
    const QByteArray mng = QByteArray::fromBase64(
        "ik1ORw0KGgoAAAAcTUhEUgAAAAQAAAADAAAAAQAAAAEAAAABAAAAAAAAAAES1z5vAAAADUlIRFL4/wAEAAAAAwgCAAAAO5Yx"
        "kQAAACpJREFUeJwNxzEBADAMwzADK4jAKZyAKAjD2vQJcHDxEOLEjZefOnXr1QciNhFZwG32cQAAAABJRU5ErkJgggAA"
        "AABNRU5EISD31Q==");
    EXPECT_FALSE(loadImage(write("huge-frame.mng", mng)));
}

TEST_F(ImageLoaderTest, EightKCaptureAtSixteenBitsPerChannelLoads)
{
    // Decoded at 8 bytes a pixel this takes 265,420,800 bytes, so the loader's limits must leave
    // room for a genuine image of about 253 MiB.
    QImage image(7680, 4320, QImage::Format_RGBA64);
    image.fill(QColor::fromRgba64(1000, 20000, 65535, 65535));
    image.setPixelColor(7679, 4319, QColor::fromRgba64(65535, 0, 0, 65535));
    QImageWriter writer(path("8k.png"), "png");
    writer.setCompression(1);
    image.setDotsPerMeterX(5669);
    ASSERT_TRUE(writer.write(image));
    // Frees the source before loading, so that two images of this size are not held at once.
    image = QImage();

    const auto loaded = loadImage(QUrl::fromLocalFile(path("8k.png")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image.size(), QSize(7680, 4320));
    // The corner colour uses only 0 and 65535, which would survive a reduction to 8 bits, so it is
    // the depth that shows the 16-bit channels were kept.
    EXPECT_GE(loaded->image.depth(), 64);
    EXPECT_EQ(loaded->image.pixelColor(7679, 4319).rgba64(), QColor::fromRgba64(65535, 0, 0, 65535).rgba64());
    EXPECT_EQ(loaded->unit, 2.0);
}

// What a failed load says: the reason a message gives the user.
std::optional<LoadFailure> failureOf(const LoadResult& result)
{
    if (const auto* failure = std::get_if<LoadFailure>(&result))
        return *failure;
    return std::nullopt;
}

TEST_F(ImageLoaderTest, FailureSaysWhy)
{
    const QString pipe = path("pipe.png");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    using Reason = LoadFailure::Reason;
    const struct {
        QUrl url;
        Reason reason;
        // The errno of the failed system call, or 0 where the reason does not come from one.
        int systemError;
    } cases[] = {
        {QUrl::fromLocalFile(path("missing.png")), Reason::unreadable, ENOENT},
        {QUrl::fromLocalFile(dir.path()), Reason::notRegularFile, 0},
        {QUrl::fromLocalFile(pipe), Reason::notRegularFile, 0},
        {write("text.png", "just some text"), Reason::notImage, 0},
        {write("huge.png", pngClaiming(100000, 100000)), Reason::tooLarge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        const std::optional<LoadFailure> failure = failureOf(ImageLoader::load(c.url));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->systemError, c.systemError);
    }
}

// A disk or share that fails mid-read (a mapped file would end the program with SIGBUS).
TEST_F(ImageLoaderTest, FileWhoseReadsFailIsAnErrorNotACrash)
{
    // The mount has to stay alive until the load has returned, so it is a local of the whole test.
    const FailingMount mount;
    if (!mount.isMounted())
        GTEST_SKIP() << "no FUSE here";
    const std::optional<LoadFailure> failure = failureOf(ImageLoader::load(QUrl::fromLocalFile(mount.brokenFile())));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, LoadFailure::Reason::unreadable);
    EXPECT_EQ(failure->systemError, EIO);
}

// Tiny files that decode to images of hundreds of megabytes: bounded by what a desktop's
// screens show, whatever the format.
TEST_F(ImageLoaderTest, SmallFilesClaimingImagesNoScreenShowsAreRefused)
{
    // An RLE bitmap of 16384 × 16384 whose data ends at once: Qt fills the rest.
    QByteArray rleBmp(54 + 8, '\0');
    rleBmp[0] = 'B';
    rleBmp[1] = 'M';
    // The pixel data starts after 54 bytes of headers and two palette entries of 4 bytes each, at
    // 62.
    qToLittleEndian<quint32>(54 + 8, rleBmp.data() + 10);
    qToLittleEndian<quint32>(40, rleBmp.data() + 14);
    qToLittleEndian<qint32>(16384, rleBmp.data() + 18);
    qToLittleEndian<qint32>(16384, rleBmp.data() + 22);
    qToLittleEndian<quint16>(1, rleBmp.data() + 26);
    qToLittleEndian<quint16>(8, rleBmp.data() + 28);
    qToLittleEndian<quint32>(1, rleBmp.data() + 30); // RLE8
    qToLittleEndian<quint32>(2, rleBmp.data() + 46); // two palette entries
    rleBmp += QByteArray("\x00\x01", 2); // end of bitmap
    // Offset 2 holds the size of the whole file. It is filled in last, once the two data bytes
    // have brought it to 64.
    qToLittleEndian<quint32>(quint32(rleBmp.size()), rleBmp.data() + 2);

    // The sizes differ in shape as well as in count: 65535 × 1100 is 72,088,500 pixels, only about
    // twice the 33,177,600 of the 8K capture that must load.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"rle.bmp", rleBmp},
        {"sixteen-k.png", pngClaiming(16384, 16384)},
        {"wide.png", pngClaiming(65535, 1100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LoadFailure> failure = failureOf(ImageLoader::load(write(c.name, c.file)));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, LoadFailure::Reason::tooLarge);
    }
}

// The memory an image takes once decoded is weighed against what the limits allow, for files
// of our own writer and of any other alike.
TEST_F(ImageLoaderTest, ImageBeyondTheMemoryAllowedIsRefused)
{
    const QImage image = sample(40, 30);
    const QUrl ours = write("ours.png", PngWriter::encode(image));
    const QUrl others = save("others.png", image, 72, "png");
    const QUrl jpeg = save("others.jpg", image, 72, "jpeg");
    for (const QUrl& url : {ours, others, jpeg}) {
        SCOPED_TRACE(url.fileName().toStdString());
        // The loader must count 8 bytes a pixel for all three files, twice what the sample's own
        // format uses: a limit of 9600 bytes lets the image in and 9599 does not.
        const qint64 decoded = 40 * 30 * 8;
        EXPECT_TRUE(std::holds_alternative<LoadedImage>(ImageLoader::load(url, QDeadlineTimer::Forever, {1 << 20, decoded})));
        const std::optional<LoadFailure> failure = failureOf(ImageLoader::load(url, QDeadlineTimer::Forever, {1 << 20, decoded - 1}));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, LoadFailure::Reason::tooLarge);
        // Here the bytes are ample and the pixel limit alone refuses: 1199 allowed, 1200 needed.
        EXPECT_TRUE(failureOf(ImageLoader::load(url, QDeadlineTimer::Forever, {40 * 30 - 1, qint64(1) << 30})));
    }
    EXPECT_GT(ImageLoader::Limits::current().maxBytes, 0);
}

// Readers that fill a missing end with grey would hand the user a damaged picture as if whole.
TEST_F(ImageLoaderTest, FilesCutShortAreRefused)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(sample(200, 150).save(&buffer, "JPEG", 90));
    }
    QByteArray written; // as Qt's own writer lays an XBM out
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        // Rows of 20 pixels are padded to 3 bytes, so 9 rows make 27 values, and the cut before
        // the last one leaves 26.
        ASSERT_TRUE(sample(20, 9).save(&buffer, "XBM"));
    }
    QByteArray icns;
    {
        QBuffer buffer(&icns);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(sample(16, 16).save(&buffer, "ICNS"));
    }
    // At one bit a pixel, 16 × 4 pixels need exactly the 8 bytes listed, so losing any of them
    // leaves the picture incomplete.
    QByteArray xbm = "#define cut_width 16\n#define cut_height 4\nstatic unsigned char cut_bits[] = {\n"
                     "0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };\n";
    // The older form packs 16 bits into each value, so each of the two values is a full row.
    QByteArray x10 = "#define old_width 16\n#define old_height 2\nstatic unsigned short old_bits[] = {\n"
                     "0x0102, 0x0304 };\n";
    // Each cut leaves a readable header. Taking 2 bytes off the JPEG removes only its end marker,
    // with all the picture data still there.
    const struct {
        const char* name;
        QByteArray whole;
        qsizetype cutAt;
    } cases[] = {
        {"photo.jpg", jpeg, jpeg.size() * 2 / 3},
        {"photo-without-end.jpg", jpeg, jpeg.size() - 2},
        {"bits.xbm", xbm, xbm.indexOf("0x07")},
        {"old-bits.xbm", x10, x10.indexOf("0x0304")},
        {"written.xbm", written, written.lastIndexOf("0x")},
        {"icon.icns", icns, icns.size() - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole file must load first, which shows that the refusal below comes from the cut
        // and not from the format.
        EXPECT_TRUE(loadImage(write(QString("whole-") + c.name, c.whole)));
        const std::optional<LoadFailure> failure = failureOf(ImageLoader::load(write(c.name, c.whole.left(c.cutAt))));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, LoadFailure::Reason::notImage);
    }
}

// A name the system holds but that is no UTF-8 reaches the loader as a file URL of its bytes.
TEST_F(ImageLoaderTest, FileWhoseNameIsNoUtf8Loads)
{
    // The bytes 0xff and 0xfe never occur in UTF-8, so a QString decoded from this name could not
    // be turned back into it. That is why the file is written with fopen, which takes the bytes as
    // they are.
    const QByteArray name = QFile::encodeName(dir.path()) + "/shot-\xff\xfe.png";
    const QImage image = sample();
    {
        const QByteArray png = PngWriter::encode(image);
        FILE* file = std::fopen(name.constData(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(png.constData(), 1, size_t(png.size()), file);
        std::fclose(file);
    }
    // Percent-encoding keeps the slashes and turns the two odd bytes into %FF%FE, so the URL text
    // is plain ASCII and Latin-1 decoding loses nothing.
    const QUrl url(QStringLiteral("file://") + QString::fromLatin1(name.toPercentEncoding("/")));
    EXPECT_EQ(ImageLoader::nativePath(url), name);
    const auto loaded = loadImage(url);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image.size(), image.size());
}

}
