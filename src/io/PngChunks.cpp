/*
 * Cuts a PNG's bytes into chunks without copying them, and appends new chunks to a byte array.
 * Walk hands out views into the caller's bytes, which must outlive them. Writing takes two steps,
 * appendUnsealed and then seal once the data is in place; append does both.
 */
#include "io/PngChunks.h"

#include <QtEndian>
#include <libdeflate.h>

#include <cstring>

namespace PngChunks {

namespace {

constexpr qsizetype overhead = 12; // length, type, CRC
constexpr qsizetype pairLength = 9;

// Reads on from `type` into the data, so the two must be adjacent in memory.
quint32 crcOfTypeAndData(const void* type, std::size_t dataLength)
{
    return quint32(libdeflate_crc32(0, type, 4 + dataLength));
}

}

bool Chunk::crcMatches() const
{
    // The CRC lies just past the data's view, so the chunk must be cut from a longer buffer, as
    // Walk::next does.
    return crcOfTypeAndData(type.data(), std::size_t(data.size())) == qFromBigEndian<quint32>(data.end());
}

Walk::Walk(QByteArrayView file)
    : m_isPng(file.startsWith(signature))
    , m_rest(m_isPng ? file.sliced(signature.size()) : QByteArrayView())
{
}

std::optional<Chunk> Walk::next()
{
    if (m_rest.size() < overhead)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_rest.data());
    // With 20 bytes left, a length of 8 passes and 9 ends the walk.
    if (length > quint32(m_rest.size() - overhead))
        return std::nullopt;
    const qsizetype size = overhead + qsizetype(length);
    const Chunk chunk{m_rest.sliced(4, 4), m_rest.sliced(8, qsizetype(length)), m_rest.first(size)};
    m_rest = m_rest.sliced(size);
    return chunk;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void append(QByteArray& png, QByteArrayView type, QByteArrayView data)
{
    uchar* const at = appendUnsealed(png, type, std::size_t(data.size()));
    if (!data.isEmpty())
        std::memcpy(at, data.data(), std::size_t(data.size()));
    seal(at, std::size_t(data.size()));
}

// The returned pointer is into `png`'s buffer: growing `png` before sealing can leave it dangling.
uchar* appendUnsealed(QByteArray& png, QByteArrayView type, std::size_t length)
{
    const qsizetype start = png.size();
    png.resize(start + overhead + qsizetype(length));
    auto* chunk = reinterpret_cast<uchar*>(png.data()) + start;
    qToBigEndian(quint32(length), chunk);
    std::memcpy(chunk + 4, type.data(), 4);
    return chunk + 8;
}

void seal(uchar* data, std::size_t length)
{
    qToBigEndian(crcOfTypeAndData(data - 4, length), data + length);
}

QByteArray pairData(Pair pair, Unit unit)
{
    QByteArray data;
    appendBigEndian(data, pair.across);
    appendBigEndian(data, pair.down);
    data.append(char(unit));
    return data;
}

std::optional<Pair> pairIn(QByteArrayView data, Unit unit)
{
    // The size is tested first, so that data[8] exists.
    if (data.size() != pairLength || data[8] != char(unit))
        return std::nullopt;
    return Pair{qFromBigEndian<quint32>(data.data()), qFromBigEndian<quint32>(data.data() + 4)};
}

}
