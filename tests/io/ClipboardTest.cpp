/*
 * Puts images on the application's clipboard and reads them back through its mime data, as a
 * pasting program would, decoding PNG and TIFF to compare pixels. The clipboard is shared by the
 * whole process, so tests about replaced contents first store a text that has to disappear.
 */
#include "io/Clipboard.h"
#include "io/PngWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Bytes that do not decode give a null image, which samePixels then rejects by its size.
QImage decode(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    return reader.read();
}

// Pixel values only: the PNG may name the colour space an unnamed image is taken to be in.
bool samePixels(const QImage& a, const QImage& b)
{
    // One common format gives both sides four bytes per pixel, so rows can be compared as raw
    // memory.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size())
        return false;
    for (int y = 0; y < left.height(); ++y) {
        if (memcmp(left.constScanLine(y), right.constScanLine(y), size_t(left.width()) * 4) != 0)
            return false;
    }
    return true;
}

QImage sample()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    // The left half is opaque and the right half has alpha 128, so lost transparency shows up.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 5, 200, x < 32 ? 255 : 128)));
    // 5669 dots per metre is 144 dpi: 5669 × 0.0254 = 143.99.
    image.setDotsPerMeterX(5669);
    image.setDotsPerMeterY(5669);
    return image;
}

TEST(Clipboard, HoldsOneEntryWithPngAndTiffOfTheSameImage)
{
    QGuiApplication::clipboard()->setText("previous contents");
    const QImage image = sample();

    Clipboard::put(image);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The lists are compared in order, so PNG has to be offered before TIFF.
    EXPECT_EQ(data->formats(), (QStringList{"image/png", "image/tiff"}));
    EXPECT_FALSE(data->hasText());
    EXPECT_TRUE(samePixels(decode(data->data("image/png"), "png"), image));
    EXPECT_TRUE(samePixels(decode(data->data("image/tiff"), "tiff"), image));
}

// What a program gets when it pastes: the PNG made from the image on request, or the one the
// save already made, and a TIFF made from whichever is held.
TEST(Clipboard, FormatsAreMadeWhenAskedForFromTheImageOrItsPng)
{
    const QImage image = sample();
    const QByteArray png = PngWriter::encode(image);
    for (const bool encoded : {false, true}) {
        SCOPED_TRACE(encoded);
        if (encoded)
            Clipboard::put(image, png);
        else
            Clipboard::put(image);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasFormat("image/png"));
        // Byte for byte, also when no PNG was handed over: the one made on request must match what
        // PngWriter::encode gives by default.
        EXPECT_EQ(data->data("image/png"), png);
        const QImage tiff = decode(data->data("image/tiff"), "tiff");
        EXPECT_TRUE(samePixels(tiff, image));
        // samePixels ignores the resolution, so it is checked separately.
        EXPECT_EQ(tiff.dotsPerMeterX(), image.dotsPerMeterX());
    }
}

TEST(Clipboard, ImageThatCannotBeEncodedLeavesTheClipboardEmpty)
{
    QGuiApplication::clipboard()->setText("previous contents");
    Clipboard::put(QImage());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard may show as no mime data or as mime data without formats.
    EXPECT_TRUE(data == nullptr || data->formats().isEmpty());
}

}
