/*
 * Prefaults memory allocated elsewhere, and builds images whose pixels live in a mapping of their
 * own.
 */
#include "io/HugePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace HugePages {

void populate(const void* start, std::size_t length)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so it rounds down: with 4096-byte pages, 5000 becomes
    // 4096.
    const auto from = reinterpret_cast<std::uintptr_t>(start) / page * page;
    const auto to = reinterpret_cast<std::uintptr_t>(start) + length;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

QImage newImage(const QSize& pixels, QImage::Format format)
{
    if (pixels.isEmpty())
        return {};
    const Mapping mapping = map(std::size_t(pixels.width()) * 4 * std::size_t(pixels.height()));
    if (!mapping.first)
        return {};
    // QImage does not own the pixels; it calls the cleanup with the heap copy of the mapping when
    // the last image sharing them goes.
    return QImage(mapping.first, pixels.width(), pixels.height(), pixels.width() * 4, format,
                  [](void* owned) {
                      unmap(*static_cast<Mapping*>(owned));
                      delete static_cast<Mapping*>(owned);
                  },
                  new Mapping(mapping));
}

}
