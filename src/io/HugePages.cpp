#include "io/HugePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace HugePages {
namespace {

struct Mapping {
    void* start;
    std::size_t length;
};

}

void advise(void* start, std::size_t length)
{
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + size - 1) / size * size;
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) / size * size;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void populate(const void* start, std::size_t length)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(start) / page * page;
    const auto to = reinterpret_cast<std::uintptr_t>(start) + length;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

QImage newImage(const QSize& pixels, QImage::Format format)
{
    if (pixels.isEmpty())
        return {};
    const std::size_t bytes = std::size_t(pixels.width()) * 4 * std::size_t(pixels.height());
    // One huge page more than needed, so that the pixels can start on a huge page's boundary.
    const std::size_t length = bytes + size;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    auto* first = reinterpret_cast<uchar*>((reinterpret_cast<std::uintptr_t>(start) + size - 1) / size * size);
    advise(first, bytes);
    return QImage(first, pixels.width(), pixels.height(), pixels.width() * 4, format,
                  [](void* mapping) {
                      const auto* owned = static_cast<Mapping*>(mapping);
                      munmap(owned->start, owned->length);
                      delete owned;
                  },
                  new Mapping{start, length});
}

}
