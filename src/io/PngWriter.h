#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "io/WriteResult.h"

// Every PNG the program writes goes through here: pHYs from the image's dots per metre, its
// colour space kept, RGB when every pixel is opaque, per-row filters, libdeflate compression.
namespace PngWriter {

// The encoded file; empty when the image cannot be encoded.
QByteArray encode(const QImage& image);

// Writes the PNG to `path`, replacing what is there; on failure no partial file is left.
WriteResult write(const QImage& image, const QString& path);

// The same for a PNG already made by `encode` (not empty), so a caller that also needs the
// bytes (the clipboard, say) encodes once.
WriteResult writeEncoded(const QByteArray& png, const QString& path);

}
