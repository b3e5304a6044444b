#include "PngResolution.h"

#include "io/PngChunks.h"

namespace PngResolution {
namespace {

// What a desktop's screenshot says of itself (the program that took it, the time, the bits it
// held) changes no pixel. Without it the editor's own reader takes the file, several times
// faster than Qt's.
bool isMetadata(QByteArrayView type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME" || type == "sBIT";
}

}

std::optional<QByteArray> withResolution(const QByteArray& png, int dotsPerMetre)
{
    PngChunks::Walk chunks(png);
    if (!chunks.isPng())
        return std::nullopt;
    QByteArray result = PngChunks::signature.toByteArray();
    bool sawHeader = false;
    for (std::optional<PngChunks::Chunk> chunk = chunks.next(); chunk; chunk = chunks.next()) {
        if (!sawHeader && chunk->type != "IHDR")
            return std::nullopt;
        if (chunk->type != "pHYs" && !isMetadata(chunk->type))
            result.append(chunk->whole);
        if (chunk->type == "IHDR") {
            sawHeader = true;
            PngChunks::append(result, "pHYs", PngChunks::pairData({quint32(dotsPerMetre), quint32(dotsPerMetre)},
                                                                  PngChunks::Unit::metre));
        }
        if (chunk->type == "IEND")
            return result;
    }
    return std::nullopt;
}

}
