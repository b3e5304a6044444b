/*
 * Does the address arithmetic around mmap and madvise. Since map reserves extra room to align
 * `first`, unmap works from `start` and `length`, which describe the whole reservation.
 */
#include "system/HugePageMapping.h"

#include <cstdint>
#include <sys/mman.h>

namespace HugePages {

void advise(void* start, std::size_t length)
{
    // The start rounds up and the end down, leaving out partly covered huge pages: 1 MiB to 7 MiB
    // becomes 2 to 6.
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + size - 1) / size * size;
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) / size * size;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

Mapping map(std::size_t bytes)
{
    // One huge page more than needed, so that the bytes can start on a huge page's boundary.
    const std::size_t length = bytes + size;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    auto* first = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(start) + size - 1) / size * size);
    return {start, length, first};
}

void unmap(const Mapping& mapping)
{
    if (mapping.start)
        munmap(mapping.start, mapping.length);
}

}
