#include "PngResolution.h"

#include <QtEndian>
#include <libdeflate.h>

namespace PngResolution {
namespace {

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
constexpr qsizetype chunkOverhead = 12; // length, type, CRC

void appendBigEndian(QByteArray& to, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    to.append(bytes, 4);
}

QByteArray physChunk(int dotsPerMetre)
{
    QByteArray chunk;
    appendBigEndian(chunk, 9);
    chunk.append("pHYs");
    appendBigEndian(chunk, quint32(dotsPerMetre));
    appendBigEndian(chunk, quint32(dotsPerMetre));
    chunk.append(char(1)); // unit: metre
    appendBigEndian(chunk, libdeflate_crc32(0, chunk.constData() + 4, std::size_t(chunk.size() - 4)));
    return chunk;
}

// What a desktop's screenshot says of itself (the program that took it, the time, the bits it
// held) changes no pixel. Without it the editor's own reader takes the file, several times
// faster than Qt's.
bool isMetadata(const QByteArray& type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME" || type == "sBIT";
}

}

std::optional<QByteArray> withResolution(const QByteArray& png, int dotsPerMetre)
{
    if (!png.startsWith(signature))
        return std::nullopt;
    QByteArray result = signature;
    qsizetype at = signature.size();
    bool sawHeader = false;
    while (at + chunkOverhead <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - chunkOverhead))
            return std::nullopt;
        const QByteArray type = png.mid(at + 4, 4);
        const qsizetype size = chunkOverhead + qsizetype(length);
        if (!sawHeader && type != "IHDR")
            return std::nullopt;
        if (type != "pHYs" && !isMetadata(type))
            result.append(png.constData() + at, size);
        if (type == "IHDR") {
            sawHeader = true;
            result.append(physChunk(dotsPerMetre));
        }
        at += size;
        if (type == "IEND")
            return result;
    }
    return std::nullopt;
}

}
