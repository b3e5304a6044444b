#pragma once

#include <QtGlobal>
#include <cstddef>

// The five PNG row filters and the choice among them: the filter whose output has the smallest
// sum of absolute values (as signed bytes) usually compresses best.
namespace PngFilters {

// Filters `length` bytes of `row` against `above` (the previous row, zeros for the first) into
// `out`: the filter's type byte, then `length` filtered bytes. Both rows must be preceded by
// `bytesPerPixel` (3 or 4) zero bytes, which stand for the pixels left of the image.
void filterRow(const uchar* row, const uchar* above, std::size_t length, int bytesPerPixel, uchar* out);

}
