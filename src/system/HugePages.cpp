/*
 * Maps memory ahead of its first use and builds images on it. newImage takes a region from map,
 * runs it through populate and gives the QImage a heap copy of the Mapping, which the image's
 * cleanup function uses to unmap the region and then deletes.
 */
#include "system/HugePages.h"

#include "system/ParallelTasks.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace HugePages {

namespace {

// Smaller ranges are mapped by the calling thread: handing work to another costs more.
constexpr std::size_t minimumBandBytes = std::size_t(8) << 20;

void populateBand(std::uintptr_t from, std::uintptr_t to)
{
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}

void populate(const void* start, std::size_t length)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // Rounded down to the page holding `start`, since madvise rejects an unaligned address.
    const auto from = reinterpret_cast<std::uintptr_t>(start) / page * page;
    const auto to = reinterpret_cast<std::uintptr_t>(start) + length;
    if (to <= from)
        return;
    // One band per full 8 MiB, at least one and at most the ideal thread count: 20 MiB gives 2
    // where two threads are available.
    const int bands = int(std::clamp<std::size_t>((to - from) / minimumBandBytes, 1,
                                                  std::size_t(std::max(1, QThread::idealThreadCount()))));
    // Bands end on page boundaries, so that no page is mapped twice.
    const auto boundary = [&](qsizetype band) {
        // The last band keeps the exact end, as madvise rounds a length up to whole pages.
        return band == bands ? to : from + (to - from) * std::size_t(band) / std::size_t(bands) / page * page;
    };
    runInParallel(bands, bands, [&](qsizetype band) { populateBand(boundary(band), boundary(band + 1)); });
}

QImage newImage(const QSize& pixels, QImage::Format format)
{
    if (pixels.isEmpty())
        return {};
    // Widened before multiplying, so the byte count is not computed in int.
    const std::size_t bytes = std::size_t(pixels.width()) * 4 * std::size_t(pixels.height());
    const Mapping mapping = map(bytes);
    if (!mapping.first)
        return {};
    populate(mapping.first, bytes);
    return QImage(mapping.first, pixels.width(), pixels.height(), pixels.width() * 4, format,
                  [](void* owned) {
                      unmap(*static_cast<Mapping*>(owned));
                      delete static_cast<Mapping*>(owned);
                  },
                  new Mapping(mapping));
}

}
