#include "io/ImageLoader.h"

#include "system/AvailableMemory.h"
#include "io/CutShort.h"
#include "system/HugePageMapping.h"
#include "io/OwnPngReader.h"
#include "io/PngChunks.h"
#include "io/Resolution.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImageLoader {
namespace {

// Two 8K screens side by side: more than any desktop's capture, far less than a file can claim.
constexpr qint64 screensPixels = qint64(7680) * 4320 * 2;
// Read at a time, so that the deadline is looked at between two reads.
constexpr std::size_t readChunk = std::size_t(8) << 20;
// The most bytes a pixel takes once decoded: four channels of 16 bits.
constexpr qint64 widestPixelBytes = 8;

// Data that stops coming once its deadline has passed: the decoder then sees a file that ends
// early and stops soon, instead of working on a file built to take minutes.
class DeadlineBuffer : public QBuffer {
    Q_OBJECT
public:
    DeadlineBuffer(const QByteArray* data, QDeadlineTimer deadline) : m_deadline(deadline) { setData(*data); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_deadline.hasExpired())
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    QDeadlineTimer m_deadline;
};

LoadFailure failure(LoadFailure::Reason reason, int systemError = 0)
{
    return LoadFailure{reason, systemError};
}

// A file's bytes, in fresh memory of their own (huge pages where the system gives them: a
// capture is tens of megabytes, and small pages would each fault on their first write),
// handed back to the system when this goes.
class FileContents {
public:
    explicit FileContents(std::size_t capacity) : m_mapping(HugePages::map(capacity)) {}
    ~FileContents() { HugePages::unmap(m_mapping); }
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    bool allocated() const { return m_mapping.first != nullptr; }
    unsigned char* end() { return m_mapping.first + m_size; }
    void grow(std::size_t bytes) { m_size += bytes; }
    QByteArrayView bytes() const { return QByteArrayView(m_mapping.first, qsizetype(m_size)); }

private:
    HugePages::Mapping m_mapping;
    std::size_t m_size = 0;
};

// The whole file as it was when opened, read rather than mapped: a mapping whose disk fails (a
// share gone, a broken stick) ends the process with SIGBUS, while a read just fails.
std::variant<std::unique_ptr<FileContents>, LoadFailure> readRegularFile(int fd, QDeadlineTimer deadline,
                                                                         const Limits& limits)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failure(LoadFailure::Reason::unreadable, errno);
    if (!S_ISREG(info.st_mode))
        return failure(LoadFailure::Reason::notRegularFile);
    if (info.st_size > limits.maxBytes)
        return failure(LoadFailure::Reason::tooLarge);

    auto contents = std::make_unique<FileContents>(std::size_t(info.st_size));
    if (!contents->allocated())
        return failure(LoadFailure::Reason::tooLarge);
    for (std::size_t left = std::size_t(info.st_size); left > 0;) {
        if (deadline.hasExpired())
            return failure(LoadFailure::Reason::tooSlow);
        const ssize_t got = ::pread(fd, contents->end(), std::min<std::size_t>(left, readChunk),
                                    off_t(contents->bytes().size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(LoadFailure::Reason::unreadable, errno);
        if (got == 0) // the file shrank meanwhile
            break;
        contents->grow(std::size_t(got));
        left -= std::size_t(got);
    }
    return contents;
}

// The horizontal resolution of a PNG's pHYs chunk in dots per inch; none when the chunk is
// missing, gives only an aspect ratio, or the file is no PNG.
std::optional<double> pngHorizontalDpi(QByteArrayView file)
{
    PngChunks::Walk chunks(file);
    for (std::optional<PngChunks::Chunk> chunk = chunks.next(); chunk; chunk = chunks.next()) {
        if (chunk->type == "IDAT" || chunk->type == "IEND") // pHYs must come before the image data
            return std::nullopt;
        if (chunk->type == "pHYs") {
            const std::optional<PngChunks::Pair> dots = PngChunks::pairIn(chunk->data, PngChunks::Unit::metre);
            return dots ? std::optional(Resolution::dotsPerInch(dots->across)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The horizontal resolution of a JPEG's JFIF header in dots per inch. Qt's reader rounds the
// density down to whole dots per metre, which turns 108 dpi into 107.98 and its unit from 2
// into 1; the file's own number is exact. None without a JFIF header or with an aspect ratio only.
std::optional<double> jfifHorizontalDpi(QByteArrayView file)
{
    // SOI, then APP0: marker, length, "JFIF\0", version (2), units (1), X density (2).
    if (file.size() < 16 || !file.startsWith("\xff\xd8\xff\xe0") || file.sliced(6, 5) != QByteArrayView("JFIF\0", 5))
        return std::nullopt;
    const quint8 units = quint8(file[13]);
    const double density = qFromBigEndian<quint16>(file.data() + 14);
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

bool beyond(const Limits& limits, QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels > limits.maxPixels || pixels * widestPixelBytes > limits.maxBytes;
}

LoadResult decode(QByteArrayView bytes, QDeadlineTimer deadline, const Limits& limits)
{
    // Files laid out as our writer lays them out, every capture on its way to the editor among
    // them, are read by our own reader; Qt's reader takes the rest.
    if (std::optional<QImage> own = OwnPngReader::read(bytes, limits.maxPixels)) {
        if (beyond(limits, own->size()))
            return failure(LoadFailure::Reason::tooLarge);
        return loadedImage(*own, pngHorizontalDpi(bytes));
    }

    const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    DeadlineBuffer buffer(&data, deadline);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Readers that cannot tell the size before decoding (animations, icons) are held to the
    // largest image allowed as they allocate: a small file must not claim gigabytes.
    const qint64 largestImageBytes = std::min(limits.maxBytes, limits.maxPixels * widestPixelBytes);
    reader.setAllocationLimit(int(std::clamp<qint64>(largestImageBytes >> 20, 1, 1 << 20)));
    const QSize size = reader.size();
    if (size.isValid() && beyond(limits, size))
        return failure(LoadFailure::Reason::tooLarge);
    const QByteArray format = reader.format();
    if (CutShort::isCutShort(format, bytes))
        return failure(LoadFailure::Reason::notImage);

    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    if (deadline.hasExpired())
        return failure(LoadFailure::Reason::tooSlow);
    if (!read)
        return failure(LoadFailure::Reason::notImage);
    if (beyond(limits, image.size()))
        return failure(LoadFailure::Reason::tooLarge);
    std::optional<double> dpi;
    if (format == "png")
        dpi = pngHorizontalDpi(bytes);
    else if (format == "jpeg")
        dpi = jfifHorizontalDpi(bytes);
    if (!dpi && format != "png")
        dpi = reportedHorizontalDpi(image);
    return loadedImage(image, dpi);
}

}

Limits Limits::current()
{
    // Where the system does not say, a gigabyte, enough for an 8K capture at 16 bits.
    const qint64 available = AvailableMemory::bytes();
    return {screensPixels, available > 0 ? available / 2 : qint64(1) << 30};
}

QByteArray nativePath(const QUrl& url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

LoadResult load(const QUrl& url, QDeadlineTimer deadline, const Limits& limits)
{
    if (!url.isLocalFile())
        return failure(LoadFailure::Reason::unreadable, ENOENT);
    // Opening does not wait: a pipe's open would block until something writes to it.
    const FileHandle file(::open(nativePath(url).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        return failure(LoadFailure::Reason::unreadable, errno);
    return load(file, deadline, limits);
}

LoadResult load(const FileHandle& file, QDeadlineTimer deadline, const Limits& limits)
{
    const auto contents = readRegularFile(file.fd(), deadline, limits);
    if (const auto* failed = std::get_if<LoadFailure>(&contents))
        return *failed;
    // The image is decoded into memory of its own: nothing of it refers to the file's bytes.
    return decode(std::get<std::unique_ptr<FileContents>>(contents)->bytes(), deadline, limits);
}

}

#include "ImageLoader.moc"
