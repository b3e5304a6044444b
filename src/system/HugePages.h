#pragma once

#include "system/HugePageMapping.h"

#include <QImage>
#include <QSize>
#include <cstddef>

// Screenshots fill tens of megabytes of fresh memory at once, and the first touch of each small
// page costs a fault: for a 5K image thousands of them, more than the work done on the pixels.
// Huge pages would save those faults only where the system has them ready: a virtual machine
// that reports free memory to its host must get every huge page back from the host first, which
// is what a capture meets after a few idle seconds (see bench/road.cpp). Small pages mapped on
// every core at once cost the same either way.
namespace HugePages {

// Maps every page of [start, start + length) at once, in bands on every core, where each would
// otherwise fault on its first touch, one after another: for memory about to be written whole
// (a window's shared back buffer, say). A hint only: where it is not followed nothing changes.
void populate(const void* start, std::size_t length);

// A new image in a 32-bit `format`, its pixels not yet set but their pages mapped, in memory of
// its own mapping, handed back to the system as soon as the image goes, never kept by the
// allocator for later. Null when no memory is left.
QImage newImage(const QSize& pixels, QImage::Format format);

}
