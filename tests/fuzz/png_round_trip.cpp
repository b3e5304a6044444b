// Any small image our writer is given decodes, with Qt's own reader, to the same pixels and
// resolution. The first bytes choose size, pixel format, resolution and colour space; the rest
// are the pixels.
#include "io/PngWriter.h"

#include <QColorSpace>
#include <QGuiApplication>
#include <array>
#include <cstdlib>

namespace {

constexpr std::array formats{
    QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_Grayscale16,
    QImage::Format_RGBA64, QImage::Format_RGBA64_Premultiplied, QImage::Format_RGBA8888,
    QImage::Format_RGB16, QImage::Format_Indexed8, QImage::Format_Mono,
};

const std::array<QColorSpace, 4> colourSpaces{QColorSpace(), QColorSpace(QColorSpace::SRgb),
                                              QColorSpace(QColorSpace::DisplayP3),
                                              QColorSpace(QColorSpace::AdobeRgb)};

// What the pixels look like at 8 bits per channel, straight alpha: how the writer stores them.
// The colour space is left out: an image without one is written as sRGB on purpose.
QImage comparable(const QImage& image)
{
    const QImage eightBit = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                                    : image.convertToFormat(QImage::Format_RGB32);
    QImage pixels = eightBit.convertToFormat(QImage::Format_ARGB32);
    pixels.setColorSpace(QColorSpace());
    return pixels;
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const int width = 1 + data[0] % 48;
    const int height = 1 + data[1] % 48;
    const QImage::Format format = formats[data[2] % formats.size()];
    const int dotsPerMeter = data[3] % 4 == 0 ? 0 : 2835 * (data[3] % 4) + data[4];
    const QColorSpace& colourSpace = colourSpaces[data[5] % colourSpaces.size()];
    data += 6;
    size -= 6;

    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
        image.setColorCount(256);
        for (int i = 0; i < 256; ++i)
            image.setColor(i, qRgba(i, 255 - i, i * 7, i % 3 == 0 ? 255 : i));
    }
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            row[x] = size == 0 ? uchar(x * y) : data[at++ % size];
    }
    // RGB32 keeps 0xff in its unused byte; anything else is no valid image of that format.
    if (format == QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setColorSpace(colourSpace);

    const QByteArray png = PngWriter::encode(image);
    if (png.isEmpty())
        std::abort();
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull() || comparable(decoded) != comparable(image))
        std::abort();
    if (dotsPerMeter > 0 && decoded.dotsPerMeterX() != dotsPerMeter)
        std::abort();
    return 0;
}
