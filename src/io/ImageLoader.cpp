#include "io/ImageLoader.h"

#include "io/OwnPngReader.h"
#include "io/Resolution.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImageLoader {
namespace {

// An 8K capture at 16 bits per channel decodes to 265 MB, over Qt's default limit of 128 MB.
constexpr int allocationLimitMegabytes = 1024;
// Far beyond any screen; a header claiming more is refused before anything is allocated.
constexpr qint64 maxPixels = qint64(1) << 28;

// A file that stops giving data once its deadline has passed: the decoder then sees a file
// that ends early and stops soon, instead of working on a file built to take minutes.
class DeadlineFile : public QFile {
    Q_OBJECT
public:
    explicit DeadlineFile(QDeadlineTimer deadline) : m_deadline(deadline) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_deadline.hasExpired())
            return -1;
        return QFile::readData(data, maxSize);
    }

private:
    QDeadlineTimer m_deadline;
};

// Opens `path` for reading when it is a regular file. Opening does not wait: a pipe's open
// would block until something writes to it.
bool openRegularFile(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

// The horizontal resolution of a PNG's pHYs chunk in dots per inch; none when the chunk is
// missing, gives only an aspect ratio, or the file is no PNG.
std::optional<double> pngHorizontalDpi(QFile& file)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!file.seek(0) || file.read(8) != signature)
        return std::nullopt;
    for (;;) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4, 4);
        if (type == "IDAT" || type == "IEND") // pHYs must come before the image data
            return std::nullopt;
        if (type == "pHYs") {
            const QByteArray data = file.read(9);
            if (length != 9 || data.size() < 9 || data[8] != 1) // 1: pixels per metre
                return std::nullopt;
            return Resolution::dotsPerInch(qFromBigEndian<quint32>(data.constData()));
        }
        if (!file.seek(file.pos() + qint64(length) + 4)) // data and CRC
            return std::nullopt;
    }
}

// The horizontal resolution of a JPEG's JFIF header in dots per inch. Qt's reader rounds the
// density down to whole dots per metre, which turns 108 dpi into 107.98 and its unit from 2
// into 1; the file's own number is exact. None without a JFIF header or with an aspect ratio only.
std::optional<double> jfifHorizontalDpi(QFile& file)
{
    // SOI, then APP0: marker, length, "JFIF\0", version (2), units (1), X density (2).
    if (!file.seek(0))
        return std::nullopt;
    const QByteArray head = file.read(2 + 2 + 2 + 5 + 2 + 1 + 2);
    if (head.size() < 16 || !head.startsWith("\xff\xd8\xff\xe0") || head.mid(6, 5) != QByteArray("JFIF\0", 5))
        return std::nullopt;
    const quint8 units = quint8(head[13]);
    const double density = qFromBigEndian<quint16>(head.constData() + 14);
    if (units == 1) // dots per inch
        return density;
    if (units == 2) // dots per centimetre
        return density * 2.54;
    return std::nullopt;
}

// Other formats: what Qt's reader found, unless it is only the default every image starts with.
std::optional<double> reportedHorizontalDpi(const QImage& image)
{
    static const int defaultDotsPerMeter = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    if (image.dotsPerMeterX() == defaultDotsPerMeter)
        return std::nullopt;
    return Resolution::dotsPerInch(image.dotsPerMeterX());
}

LoadedImage loadedImage(const QImage& image, std::optional<double> dpi)
{
    return LoadedImage{image, Resolution::unitOf(dpi), Resolution::keptDotsPerMetre(dpi)};
}

}

std::optional<LoadedImage> load(const QUrl& url, QDeadlineTimer deadline)
{
    if (!url.isLocalFile())
        return std::nullopt;
    DeadlineFile file(deadline);
    if (!openRegularFile(file, url.toLocalFile()))
        return std::nullopt;

    // Files laid out as our writer lays them out, every capture on its way to the editor among
    // them, are read by our own reader, mapped rather than copied; Qt's reader takes the rest.
    if (const uchar* bytes = file.map(0, file.size())) {
        std::optional<QImage> own = OwnPngReader::read(QByteArrayView(bytes, file.size()), maxPixels);
        file.unmap(const_cast<uchar*>(bytes));
        if (own)
            return loadedImage(*own, pngHorizontalDpi(file));
    }

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(allocationLimitMegabytes);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return std::nullopt;
    const QByteArray format = reader.format();

    QImage image;
    if (!reader.read(&image) || image.isNull() || deadline.hasExpired())
        return std::nullopt;
    std::optional<double> dpi;
    if (format == "png")
        dpi = pngHorizontalDpi(file);
    else if (format == "jpeg")
        dpi = jfifHorizontalDpi(file);
    if (!dpi && format != "png")
        dpi = reportedHorizontalDpi(image);
    return loadedImage(image, dpi);
}

}

#include "ImageLoader.moc"
