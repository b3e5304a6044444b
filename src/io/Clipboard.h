#pragma once

class QByteArray;
class QImage;

namespace Clipboard {

// Replaces the clipboard's contents with one entry holding the image as "image/png" and
// "image/tiff", both encoded now; an encoding that fails is left out.
void put(const QImage& image);

// The same with the PNG already encoded by PngWriter::encode.
void put(const QImage& image, const QByteArray& png);

}
