#include "io/CutShort.h"

#include <QRegularExpression>
#include <QtEndian>

namespace CutShort {
namespace {

// The scans hold no 0xFF that is not followed by 0 or a restart marker, so the end marker
// cannot be mistaken for image data.
bool jpegEndsEarly(QByteArrayView file)
{
    const qsizetype scan = file.indexOf(QByteArrayView("\xff\xda", 2));
    return scan < 0 || file.indexOf(QByteArrayView("\xff\xd9", 2), scan) < 0;
}

bool xbmEndsEarly(QByteArrayView file)
{
    static const QRegularExpression width(QStringLiteral(R"(#define\s+\S*_width\s+(\d+))"));
    static const QRegularExpression height(QStringLiteral(R"(#define\s+\S*_height\s+(\d+))"));
    static const QRegularExpression value(QStringLiteral("0[xX][0-9a-fA-F]+"));
    const QString text = QString::fromLatin1(file);
    const QRegularExpressionMatch w = width.match(text);
    const QRegularExpressionMatch h = height.match(text);
    const qsizetype values = text.indexOf(QLatin1Char('{'));
    constexpr qint64 longestSide = 1 << 20; // beyond it the product below could overflow
    if (!w.hasMatch() || !h.hasMatch() || values < 0 || w.captured(1).toLongLong() > longestSide
        || h.captured(1).toLongLong() > longestSide)
        return true;
    // X10 files hold 16 bits a value, X11 files 8.
    const qint64 bitsPerValue = text.left(values).contains(QLatin1String("short")) ? 16 : 8;
    const qint64 needed = (w.captured(1).toLongLong() + bitsPerValue - 1) / bitsPerValue * h.captured(1).toLongLong();
    qint64 found = 0;
    for (auto it = value.globalMatch(text, values); it.hasNext() && found < needed; it.next())
        ++found;
    return found < needed;
}

// An icon file is a header and a row of blocks, each led by its type and its length (eight
// bytes that the length counts); a table of contents, when there is one, lists the blocks that
// follow it with their lengths. Qt's reader asks for as many bytes as a length says before it
// looks at what is there: a length past the file's end would have it reserve up to 4 GB, and
// one shorter than its own header, counted down past zero, 8 GB.
bool icnsEndsEarly(QByteArrayView file)
{
    constexpr qsizetype blockHeader = 8;
    const auto lengthAt = [&](qsizetype at) { return qint64(qFromBigEndian<quint32>(file.data() + at + 4)); };
    if (file.size() < blockHeader || lengthAt(0) > file.size())
        return true;
    for (qsizetype at = blockHeader; at + blockHeader <= file.size();) {
        const qint64 length = lengthAt(at);
        if (length < blockHeader || at + length > file.size())
            return true;
        if (file.sliced(at, 4) == "TOC ") {
            qint64 listed = 0;
            for (qsizetype entry = at + blockHeader; entry + blockHeader <= at + length; entry += blockHeader) {
                if (lengthAt(entry) < blockHeader)
                    return true;
                listed += lengthAt(entry);
            }
            if (listed > file.size() - (at + length))
                return true;
        }
        at += qsizetype(length);
    }
    return false;
}

}

bool isCutShort(const QByteArray& format, QByteArrayView file)
{
    if (format == "jpeg")
        return jpegEndsEarly(file);
    if (format == "xbm")
        return xbmEndsEarly(file);
    if (format == "icns")
        return icnsEndsEarly(file);
    return false;
}

}
