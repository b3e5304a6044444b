#pragma once

#include <QByteArray>
#include <optional>

namespace PngResolution {

// `png` with its pHYs chunk saying `dotsPerMetre` (any pHYs it had is dropped), without the
// chunks that only describe it (text, time, significant bits), the other chunks as they were;
// none when `png` is not a PNG file. Spares decoding and encoding a whole screen just to state
// its scale.
std::optional<QByteArray> withResolution(const QByteArray& png, int dotsPerMetre);

}
