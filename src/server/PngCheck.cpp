/*
 * Judges a body by fixed offsets at its two ends, reading nothing of the chunks between them. The
 * size check comes first and makes every later read stay inside the body. Form is checked before
 * the limits, so a malformed header is notPng even when its sides are huge.
 */
#include "server/PngCheck.h"

#include <zlib.h>

namespace PngCheck {
namespace {

constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
// The header chunk: length 13, "IHDR", 13 bytes of data, its CRC.
constexpr std::size_t headerEnd = signature.size() + 4 + 4 + 13 + 4;
// The end chunk as every PNG finishes: length 0, "IEND", the CRC of "IEND".
constexpr std::string_view endChunk{"\0\0\0\0IEND\xae\x42\x60\x82", 12};

// Reads four bytes, highest first: 00 00 01 00 is 256. The uint8_t casts keep a byte above 0x7f
// from being sign-extended; the caller ensures that at + 3 is inside.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16
        | std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// The bit depths the PNG format allows for each colour type.
bool validDepth(std::uint8_t colourType, std::uint8_t depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

}

Verdict check(std::string_view body, const Limits& limits)
{
    // At least 33 + 12 = 45 bytes, so the header and end chunk cannot overlap.
    if (body.size() < headerEnd + endChunk.size() || !body.starts_with(signature) || !body.ends_with(endChunk))
        return Verdict::notPng;
    const std::size_t chunk = signature.size();
    if (bigEndian(body, chunk) != 13 || body.substr(chunk + 4, 4) != "IHDR")
        return Verdict::notPng;
    // The CRC covers the type and the data but not the length: 17 bytes from offset 12, with the
    // stored value at offset 29.
    const auto* typeAndData = reinterpret_cast<const Bytef*>(body.data() + chunk + 4);
    if (crc32(0, typeAndData, 4 + 13) != bigEndian(body, chunk + 4 + 4 + 13))
        return Verdict::notPng;
    const std::size_t data = chunk + 8;
    const std::uint32_t width = bigEndian(body, data);
    const std::uint32_t height = bigEndian(body, data + 4);
    const auto depth = std::uint8_t(body[data + 8]);
    const auto colourType = std::uint8_t(body[data + 9]);
    const auto compression = body[data + 10], filter = body[data + 11], interlace = body[data + 12];
    // The format caps each side at 2^31 - 1.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu || !validDepth(colourType, depth)
        || compression != 0 || filter != 0 || (interlace != 0 && interlace != 1))
        return Verdict::notPng;
    // Multiplied in 64 bits, as 65536 by 65536 would wrap to 0 in 32. Values equal to a limit
    // pass.
    if (width > limits.maxSide || height > limits.maxSide || std::uint64_t(width) * height > limits.maxPixels)
        return Verdict::tooLarge;
    return Verdict::png;
}

}
