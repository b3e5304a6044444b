#pragma once

#include "io/HugePageMapping.h"

#include <QImage>
#include <QSize>
#include <cstddef>

// Screenshots fill tens of megabytes of fresh memory at once, and the first touch of each small
// page costs a fault: for a 5K image thousands of them, more than the work done on the pixels.
namespace HugePages {

// Maps every small page of [start, start + length) at once, where each would otherwise fault on
// its first touch: for memory allocated by others, which cannot be asked for huge pages (a
// window's shared back buffer, say). A hint only: where it is not followed nothing changes.
void populate(const void* start, std::size_t length);

// A new image in a 32-bit `format`, its pixels not yet set, in memory of its own mapping: in
// huge pages where the system gives them, and handed back to the system as soon as the image
// goes, never kept by the allocator for later. Null when no memory is left.
QImage newImage(const QSize& pixels, QImage::Format format);

}
