/*
 * Puts an image on the clipboard as a QMimeData object that encodes only when a format is
 * requested. Both put() calls end in one LazyImageData, which starts with either the image or its
 * PNG and may change from the first to the second while it serves requests.
 */
#include "io/Clipboard.h"

#include "io/PngWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

namespace Clipboard {
namespace {

const QString pngType = QStringLiteral("image/png");
const QString tiffType = QStringLiteral("image/tiff");

QByteArray tiff(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // A failed write gives an empty array, not the bytes written so far.
    return writer.write(image) ? bytes : QByteArray();
}

// Holds the image or its PNG, whichever is smaller to keep, and encodes a format when asked.
// The PNG, once made, replaces the image; the TIFF, asked for rarely, is made anew each time.
class LazyImageData : public QMimeData {
    Q_OBJECT
public:
    LazyImageData(const QImage& image, const QByteArray& png) : m_image(png.isEmpty() ? image : QImage()), m_png(png) {}

    QStringList formats() const override
    {
        if (m_image.isNull() && m_png.isEmpty())
            return {};
        return {pngType, tiffType};
    }

    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == pngType)
            return png();
        if (mimeType == tiffType) {
            // Once the PNG has replaced the image, the pixels for the TIFF are decoded from it. If
            // no PNG exists yet, the image is used directly.
            const QImage image = m_image.isNull() ? QImage::fromData(png(), "PNG") : m_image;
            return tiff(image);
        }
        return {};
    }

private:
    QByteArray png() const
    {
        // When encoding fails the image is kept, so the TIFF can still be made and the next PNG
        // request tries again.
        if (m_png.isEmpty() && !m_image.isNull()) {
            m_png = PngWriter::encode(m_image);
            if (!m_png.isEmpty())
                m_image = QImage();
        }
        return m_png;
    }

    // Mutable because retrieveData() is const, yet png() swaps one for the other.
    mutable QImage m_image;
    mutable QByteArray m_png;
};

}

void put(const QImage& image)
{
    put(image, QByteArray());
}

void put(const QImage& image, const QByteArray& png)
{
    // The clipboard takes ownership of the object.
    QGuiApplication::clipboard()->setMimeData(new LazyImageData(image, png));
}

}

#include "Clipboard.moc"
