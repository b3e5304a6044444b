#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "io/WriteResult.h"

// Every PNG the program writes goes through here: pHYs from the image's dots per metre, oFFs
// from its offset when it has one, its colour space kept, RGB when every pixel is opaque,
// per-row filters, libdeflate compression (streamed through zlib for a huge image; or, for
// speed, unfiltered rows in stored blocks).
namespace PngWriter {

// How hard the encoder works on the pixel data. Files that are kept are made small; a capture
// that only travels to the editor, which reads and removes it at once, is made fast.
enum class Effort { smallest, fastest };

// The encoded file; empty when the image cannot be encoded. Either effort gives the same
// pixels, chunks and resolution.
QByteArray encode(const QImage& image, Effort effort = Effort::smallest);

// Writes the PNG to `path`, replacing what is there; on failure no partial file is left.
WriteResult write(const QImage& image, const QString& path);

// The same for a PNG already made by `encode` (not empty), so a caller that also needs the
// bytes (the clipboard, say) encodes once.
WriteResult writeEncoded(const QByteArray& png, const QString& path);

}
