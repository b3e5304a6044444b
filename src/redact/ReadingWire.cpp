/*
 * Encodes images and reading results as byte messages, decodes them again, and moves them over a
 * stream socket. An image passes through imageMessage, send, receive and pageOf; the result comes
 * back through answerMessage, send, receive and answerOf. A stream socket keeps no message
 * boundaries, so send puts the byte count in front and receive reads that count first. The
 * encoders and decoders must agree field for field, and a change to one side needs the same change
 * in its partner.
 */
#include "redact/ReadingWire.h"

#include <QDataStream>
#include <QIODevice>
#include <cerrno>
#include <cmath>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ReadingWire {

namespace {

constexpr quint32 imageTag = 0x54565232; // "TVR2"
constexpr quint32 linesKind = 0;
constexpr quint32 failureKind = 1;
// Larger than any screen; a count past it is a broken message, not an image to allocate for.
constexpr qint64 largestImagePixels = qint64(1) << 28;

// Relies on tooSlow being the last enumerator: codes 0 to 3 pass and 4 is refused. A failure added
// after it needs this bound moved.
bool isFailure(quint32 code)
{
    return code <= quint32(ReadingFailure::tooSlow);
}

// Waits until `socket` can be read; false when `deadline` passed first.
bool readable(int socket, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Worked out anew on each pass, so that a wait interrupted by a signal does not start
            // the full time again.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            // A deadline 5 ms in the past gives 0, a poll that returns at once; a negative timeout
            // would wait without end.
            timeout = int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        pollfd waiting{socket, POLLIN, 0};
        const int ready = poll(&waiting, 1, timeout);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Fills `bytes` from `socket`; false when the other end closed, or the deadline passed.
bool receiveExactly(int socket, char* bytes, std::size_t count, std::optional<std::chrono::steady_clock::time_point> deadline,
                    bool* timedOut)
{
    while (count > 0) {
        if (!readable(socket, deadline)) {
            // Left untouched when the other end closes, so the caller sets it to false beforehand
            // to tell the two cases apart.
            if (timedOut)
                *timedOut = deadline.has_value();
            return false;
        }
        // May deliver fewer bytes than asked for, hence the loop.
        const ssize_t got = recv(socket, bytes, count, 0);
        if (got == 0 || (got < 0 && errno != EINTR))
            return false;
        if (got > 0) {
            bytes += got;
            count -= std::size_t(got);
        }
    }
    return true;
}

bool sendExactly(int socket, const char* bytes, std::size_t count)
{
    while (count > 0) {
        // No SIGPIPE: a reader that died must not take the program with it.
        const ssize_t sent = ::send(socket, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // errno must reach the caller unchanged: ReaderProcess::read tells a send timeout (EAGAIN)
        // from a dead reader by it.
        if (sent <= 0)
            return false;
        bytes += sent;
        count -= std::size_t(sent);
    }
    return true;
}

}

QByteArray imageMessage(const QImage& image, double unit)
{
    // Both formats take four bytes a pixel, which the row size here and the length check in pageOf
    // count on.
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << imageTag << qint32(pixels.width()) << qint32(pixels.height()) << qint32(pixels.format())
           << unit;
    const int rowBytes = pixels.width() * 4;
    for (int y = 0; y < pixels.height(); ++y)
        stream.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    return message;
}

std::optional<Page> pageOf(const QByteArray& message)
{
    QDataStream stream(message);
    quint32 tag = 0;
    qint32 width = 0, height = 0, format = 0;
    double unit = 0;
    stream >> tag >> width >> height >> format >> unit;
    // The product is taken in 64 bits, where two 32-bit sides cannot overflow. 16384 x 16384 is
    // exactly the limit and still passes.
    if (stream.status() != QDataStream::Ok || tag != imageTag || width <= 0 || height <= 0 || !std::isfinite(unit) || unit < 1
        || qint64(width) * height > largestImagePixels
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    const qint64 rowBytes = qint64(width) * 4;
    // With the length matched exactly, the row reads below cannot run short, so their results need
    // no check.
    if (message.size() - stream.device()->pos() != rowBytes * height)
        return std::nullopt;
    QImage image(width, height, QImage::Format(format));
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y)
        stream.readRawData(reinterpret_cast<char*>(image.scanLine(y)), int(rowBytes));
    return Page{image, unit};
}

QByteArray answerMessage(const Answer& answer)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    if (const auto* failure = std::get_if<ReadingFailure>(&answer)) {
        // The code sits where a list of lines has its count, so answerOf can read both fields
        // before it knows the kind.
        stream << failureKind << quint32(*failure);
        return message;
    }
    const auto& lines = std::get<QList<RecognizedLine>>(answer);
    stream << linesKind << quint32(lines.size());
    for (const RecognizedLine& line : lines) {
        stream << line.text << quint32(line.glyphs.size());
        for (const RecognizedGlyph& glyph : line.glyphs)
            stream << qint64(glyph.start) << qint64(glyph.length) << glyph.box;
    }
    return message;
}

Answer answerOf(const QByteArray& message)
{
    QDataStream stream(message);
    quint32 kind = 0, count = 0;
    stream >> kind >> count;
    if (kind == failureKind && stream.status() == QDataStream::Ok && stream.atEnd() && isFailure(count))
        return ReadingFailure(count);
    // Failure messages with an unknown code or extra bytes also end here.
    if (kind != linesKind)
        return ReadingFailure::stopped;
    QList<RecognizedLine> lines;
    // Every count is checked against what is left, so a broken one cannot make us reserve much.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        RecognizedLine line;
        quint32 glyphs = 0;
        stream >> line.text >> glyphs;
        for (quint32 g = 0; g < glyphs && stream.status() == QDataStream::Ok && !stream.atEnd(); ++g) {
            qint64 start = 0, length = 0;
            QRectF box;
            stream >> start >> length >> box;
            line.glyphs << RecognizedGlyph{start, length, box};
        }
        // A line cut short is not added, which makes the count check below refuse the whole
        // answer.
        if (stream.status() == QDataStream::Ok && quint32(line.glyphs.size()) == glyphs)
            lines << line;
    }
    // A count of 0 with nothing after it passes: an empty list means no text was found, not a
    // failure.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || quint32(lines.size()) != count)
        return ReadingFailure::stopped;
    return lines;
}

bool send(int socket, const QByteArray& message)
{
    // Goes out in the machine's own byte order, so both ends must run on the same kind of machine.
    const quint64 size = quint64(message.size());
    return sendExactly(socket, reinterpret_cast<const char*>(&size), sizeof size)
        && sendExactly(socket, message.constData(), std::size_t(message.size()));
}

std::optional<QByteArray> receive(int socket, std::optional<std::chrono::steady_clock::time_point> deadline, qsizetype largest,
                                  bool* timedOut)
{
    quint64 size = 0;
    // The size is checked before anything is allocated for it. The one deadline covers both the
    // count and the body.
    if (!receiveExactly(socket, reinterpret_cast<char*>(&size), sizeof size, deadline, timedOut) || size > quint64(largest))
        return std::nullopt;
    QByteArray message(qsizetype(size), Qt::Uninitialized);
    if (!receiveExactly(socket, message.data(), std::size_t(size), deadline, timedOut))
        return std::nullopt;
    return message;
}

}
