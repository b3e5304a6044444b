#include "io/PngFilters.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cstdint>

namespace PngFilters {

namespace {

enum class Filter : uchar { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// Each predictor guesses a byte from its left (a), upper (b) and upper-left (c) neighbours.
struct PredictNone {
    static int predict(int, int, int) { return 0; }
};
struct PredictSub {
    static int predict(int a, int, int) { return a; }
};
struct PredictUp {
    static int predict(int, int b, int) { return b; }
};
struct PredictAverage {
    static int predict(int a, int b, int) { return (a + b) >> 1; }
};
// In 16-bit arithmetic, which lets the compiler work on twice as many bytes at a time.
struct PredictPaeth {
    static int predict(int a, int b, int c)
    {
        const auto pa = short(std::abs(short(b - c)));
        const auto pb = short(std::abs(short(a - c)));
        const auto pc = short(std::abs(short(a + b - 2 * c)));
        const auto bOrC = short(pb <= pc ? b : c);
        return (pa <= pb && pa <= pc) ? short(a) : bOrC;
    }
};

// The byte one pixel left of `bytes[i]`; for the first pixel, one of the zeros before the row.
// A signed offset: an unsigned one would wrap around for the first pixel.
template <int Bpp>
uchar left(const uchar* bytes, std::size_t i)
{
    return bytes[std::ptrdiff_t(i) - Bpp];
}

// The sum of the residuals' magnitudes as signed bytes (|r| = min(r, 256 - r) for a byte r).
// Runs of 256 bytes sum to at most 256 × 128, so they fit 16 bits, which the compiler adds
// eight at a time.
template <int Bpp, typename Predictor>
std::uint32_t cost(const uchar* row, const uchar* above, std::size_t length)
{
    constexpr std::size_t run = 256;
    std::uint32_t total = 0;
    for (std::size_t start = 0; start < length; start += run) {
        const std::size_t end = std::min(length, start + run);
        std::uint16_t sum = 0;
        for (std::size_t i = start; i < end; ++i) {
            const auto residual = uchar(row[i] - Predictor::predict(left<Bpp>(row, i), above[i], left<Bpp>(above, i)));
            sum = std::uint16_t(sum + std::min(residual, uchar(-residual)));
        }
        total += sum;
    }
    return total;
}

template <int Bpp, typename Predictor>
void apply(const uchar* row, const uchar* above, std::size_t length, uchar* out)
{
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<uchar>(row[i] - Predictor::predict(left<Bpp>(row, i), above[i], left<Bpp>(above, i)));
}

template <int Bpp>
void filterRowOf(const uchar* row, const uchar* above, std::size_t length, uchar* out)
{
    const std::array costs{
        cost<Bpp, PredictNone>(row, above, length),
        cost<Bpp, PredictSub>(row, above, length),
        cost<Bpp, PredictUp>(row, above, length),
        cost<Bpp, PredictAverage>(row, above, length),
        cost<Bpp, PredictPaeth>(row, above, length),
    };
    auto best = Filter::none;
    for (std::size_t i = 1; i < costs.size(); ++i) {
        if (costs[i] < costs[static_cast<std::size_t>(best)])
            best = static_cast<Filter>(i);
    }
    out[0] = static_cast<uchar>(best);
    switch (best) {
    case Filter::none:
        std::memcpy(out + 1, row, length);
        break;
    case Filter::sub:
        apply<Bpp, PredictSub>(row, above, length, out + 1);
        break;
    case Filter::up:
        apply<Bpp, PredictUp>(row, above, length, out + 1);
        break;
    case Filter::average:
        apply<Bpp, PredictAverage>(row, above, length, out + 1);
        break;
    case Filter::paeth:
        apply<Bpp, PredictPaeth>(row, above, length, out + 1);
        break;
    }
}

}

void filterRow(const uchar* row, const uchar* above, std::size_t length, int bytesPerPixel, uchar* out)
{
    if (bytesPerPixel == 3)
        filterRowOf<3>(row, above, length, out);
    else
        filterRowOf<4>(row, above, length, out);
}

}
