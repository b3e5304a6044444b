#pragma once

#include <cstddef>

// Memory mapped on its own, in huge pages where asked and the system gives them: the part of the
// huge pages helpers that needs nothing but the system, for code that runs without Qt.
namespace HugePages {

constexpr std::size_t size = std::size_t(2) << 20;

// Asks the system to back the whole huge pages inside [start, start + length) with huge pages
// when they are first touched. A hint only: where it is not followed nothing changes.
void advise(void* start, std::size_t length);

struct Mapping {
    void* start = nullptr;
    std::size_t length = 0;
    // Where the caller's bytes begin: on a huge page's boundary.
    unsigned char* first = nullptr;
};

// `bytes` of fresh memory, not yet touched, in pages of the usual size (`advise` asks for huge
// ones), handed back to the system by `unmap` and never kept by an allocator for later. `first`
// is null when no memory is left.
Mapping map(std::size_t bytes);
void unmap(const Mapping& mapping);

}
