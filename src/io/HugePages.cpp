#include "io/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace HugePages {

void advise(void* start, std::size_t length)
{
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + size - 1) / size * size;
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) / size * size;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}
