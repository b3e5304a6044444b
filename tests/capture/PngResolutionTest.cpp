#include "PngResolution.h"

#include "io/OwnPngReader.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <libdeflate.h>

namespace {

constexpr int dotsPerMetre = 5669; // 144 dpi
constexpr qsizetype signatureSize = 8;

QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes += type + data;
    char crc[4];
    qToBigEndian(libdeflate_crc32(0, bytes.constData() + 4, std::size_t(bytes.size() - 4)), crc);
    return bytes.append(crc, 4);
}

QList<QByteArray> chunkTypes(const QByteArray& png)
{
    QList<QByteArray> types;
    for (qsizetype at = signatureSize; at + 12 <= png.size(); at += 12 + qFromBigEndian<quint32>(png.constData() + at))
        types.append(png.mid(at + 4, 4));
    return types;
}

// A desktop's screenshot as GNOME's portal writes it: Qt's PNG of `image` with what the shell
// says of it after the header (significant bits, its name, the time) and `more` chunks.
QByteArray desktopShot(const QImage& image, const QByteArray& more = {})
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qsizetype afterHeader = signatureSize + 12 + 13;
    png.insert(afterHeader, chunk("sBIT", QByteArray("\x08\x08\x08\x08", 4)) + chunk("tEXt", QByteArray("Software\0gnome-screenshot", 25))
                               + chunk("iTXt", QByteArray("Creation Time\0\0\0\0\0Sun Jan 3", 23))
                               + chunk("tIME", QByteArray("\x07\xeb\x01\x03\x04\x0d\x26", 7)) + more);
    return png;
}

QImage picture()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, 255 - x));
    return image;
}

// The shell's words about its picture go; what decides the colours (gamma here) stays, and the
// resolution is the one given, in place of the file's own.
TEST(PngResolution, KeepsWhatDecidesThePixelsAndDropsTheDescription)
{
    const QByteArray gamma = chunk("gAMA", QByteArray("\x00\x00\xb1\x8f", 4));
    const std::optional<QByteArray> passed = PngResolution::withResolution(desktopShot(picture(), gamma), dotsPerMetre);
    ASSERT_TRUE(passed);
    EXPECT_EQ(chunkTypes(*passed), (QList<QByteArray> {"IHDR", "pHYs", "gAMA", "IDAT", "IEND"}));
    EXPECT_EQ(QImage::fromData(*passed, "PNG").dotsPerMeterX(), dotsPerMetre);
}

// Passed on, a desktop's full shot is one the editor's own reader takes, with the pixels Qt's
// reader finds in the desktop's file.
TEST(PngResolution, DesktopShotPassedOnIsReadByTheEditorsOwnReader)
{
    const QByteArray shot = desktopShot(picture());
    const std::optional<QByteArray> passed = PngResolution::withResolution(shot, dotsPerMetre);
    ASSERT_TRUE(passed);
    const std::optional<QImage> read = OwnPngReader::read(*passed, qint64(1) << 30);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->convertToFormat(QImage::Format_ARGB32), QImage::fromData(shot, "PNG").convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(read->dotsPerMeterX(), dotsPerMetre);
}

// The portal's file comes from another program: one that is not a whole PNG is refused, so the
// picture is decoded the slow way or the capture fails, and no chunk is read past the end.
TEST(PngResolution, FileThatIsNotAWholePngIsRefused)
{
    const QByteArray shot = desktopShot(picture());
    const qsizetype afterHeader = signatureSize + 12 + 13;
    QByteArray lengthPastTheEnd = shot;
    qToBigEndian(quint32(0xffffffff), lengthPastTheEnd.data() + afterHeader);
    const struct {
        const char* fault;
        QByteArray file;
    } files[] = {
        {"empty", {}},
        {"signature alone", shot.left(signatureSize)},
        {"another format", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13)},
        {"cut inside a chunk", shot.left(shot.size() - 20)},
        {"no end chunk", shot.left(shot.size() - 12)},
        {"header not first", shot.left(signatureSize) + chunk("gAMA", QByteArray("\x00\x00\xb1\x8f", 4))
                                 + shot.mid(signatureSize)},
        {"chunk longer than the file", lengthPastTheEnd},
    };
    for (const auto& file : files)
        EXPECT_FALSE(PngResolution::withResolution(file.file, dotsPerMetre)) << file.fault;
}

}
