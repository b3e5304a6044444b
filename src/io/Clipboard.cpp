#include "io/Clipboard.h"

#include "io/PngWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

namespace Clipboard {
namespace {

QByteArray tiff(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    return writer.write(image) ? bytes : QByteArray();
}

}

void put(const QImage& image)
{
    put(image, PngWriter::encode(image));
}

void put(const QImage& image, const QByteArray& png)
{
    // Encoded here rather than handed over as an image: Qt would encode it again, at its slow
    // default, on every paste.
    auto* data = new QMimeData;
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    if (const QByteArray encoded = tiff(image); !encoded.isEmpty())
        data->setData(QStringLiteral("image/tiff"), encoded);
    QGuiApplication::clipboard()->setMimeData(data);
}

}
