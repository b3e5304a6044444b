#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>

// Reads PNGs laid out the way PngWriter writes them, several times faster than Qt's reader: a
// capture travels from the capture tool to the editor as such a file.
namespace OwnPngReader {

// The image of a PNG with 8-bit RGB or RGBA pixels, not interlaced, with no chunks besides IHDR,
// sRGB, pHYs in pixels per metre, oFFs in pixels, IDAT and IEND, and at most `maxPixels` pixels:
// decoded as Qt's reader decodes it (RGB32 or ARGB32, the sRGB colour space when the file says
// so, the resolution from pHYs, the offset from oFFs). None for every other file and for a damaged one, which are left to
// Qt's reader.
std::optional<QImage> read(QByteArrayView file, qint64 maxPixels);

}
