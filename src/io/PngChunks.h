#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <optional>

// A PNG file is its signature followed by chunks, each its data's length, four letters of type,
// the data and a CRC of type and data. Every chunk the program reads or writes goes through here.
namespace PngChunks {

inline constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);

struct Chunk {
    QByteArrayView type;
    QByteArrayView data;
    QByteArrayView whole; // length, type, data and CRC, as the file holds them

    bool crcMatches() const;
};

// The chunks of a file one after another; none at all when the file has no PNG signature.
class Walk {
public:
    explicit Walk(QByteArrayView file);
    bool isPng() const { return m_isPng; }
    // The next chunk; none at the end of the file or at a chunk that runs past it.
    std::optional<Chunk> next();

private:
    bool m_isPng;
    QByteArrayView m_rest;
};

void appendBigEndian(QByteArray& out, quint32 value);

// Appends a chunk of `type` (four letters) holding `data`.
void append(QByteArray& png, QByteArrayView type, QByteArrayView data);

// Appends a chunk of `type` whose `length` bytes of data the caller writes in place, at the
// answer, and then seals with `seal`: a large chunk is then never copied.
uchar* appendUnsealed(QByteArray& png, QByteArrayView type, std::size_t length);
void seal(uchar* data, std::size_t length);

// pHYs and oFFs hold two numbers, across and down, and their unit.
enum class Unit : char { pixel = 0, metre = 1 };
struct Pair {
    quint32 across = 0;
    quint32 down = 0;
};
QByteArray pairData(Pair pair, Unit unit);
// The pair of a pHYs or oFFs chunk's data; none unless it is laid out so and given in `unit`.
std::optional<Pair> pairIn(QByteArrayView data, Unit unit);

}
