#pragma once

class QByteArray;
class QImage;

namespace Clipboard {

// Replaces the clipboard's contents with one entry offering the image as "image/png" and
// "image/tiff". Nothing is encoded until a program asks for a format: a huge image would
// otherwise be held twice more, encoded, for as long as it stays on the clipboard. A null
// image leaves an entry with no formats.
void put(const QImage& image);

// The same with the PNG already encoded by PngWriter::encode; only the PNG is kept.
void put(const QImage& image, const QByteArray& png);

}
