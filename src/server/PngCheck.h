#pragma once

#include <cstdint>
#include <string_view>

// What an uploaded body is, judged by its PNG signature, its header chunk and its end chunk,
// without decoding the image.
namespace PngCheck {

struct Limits {
    std::uint32_t maxSide = 32768;
    std::uint64_t maxPixels = std::uint64_t(1) << 28;
};

enum class Verdict {
    png,
    notPng,     // no signature, a damaged or missing header, or no end chunk
    tooLarge,   // a width or height beyond the limits
};

Verdict check(std::string_view body, const Limits& limits);

}
