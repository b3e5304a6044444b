#include "redact/reader/InlineOpenMp.h"

#include "redact/reader/ImportRedirect.h"

#include <string_view>

namespace InlineOpenMp {

namespace {

// The sections of the region that runs on this thread: the next to hand out and the last.
thread_local unsigned nextSection = 0;
thread_local unsigned lastSection = 0;

void parallel(void (*body)(void*), void* data, unsigned, unsigned)
{
    body(data);
}

// The body asks for section after section until it is told there is none left.
void parallelSections(void (*body)(void*), void* data, unsigned, unsigned count, unsigned)
{
    const unsigned outerNext = nextSection, outerLast = lastSection;
    nextSection = 1;
    lastSection = count;
    body(data);
    nextSection = outerNext;
    lastSection = outerLast;
}

unsigned sectionsNext()
{
    return nextSection <= lastSection ? nextSection++ : 0;
}

void sectionsEndNowait()
{
}

// The runtime's entry points that these replace. Others open or share work in ways a team of
// one run inline would not honour.
const std::map<std::string, void*>& replacements()
{
    static const std::map<std::string, void*> entries = {
        {"GOMP_parallel", reinterpret_cast<void*>(&parallel)},
        {"GOMP_parallel_sections", reinterpret_cast<void*>(&parallelSections)},
        {"GOMP_sections_next", reinterpret_cast<void*>(&sectionsNext)},
        {"GOMP_sections_end_nowait", reinterpret_cast<void*>(&sectionsEndNowait)},
    };
    return entries;
}

}

bool takeOver(const void* addressInLibrary)
{
    std::map<std::string, void*> used;
    for (const std::string& function : ImportRedirect::importedFunctions(addressInLibrary)) {
        if (!std::string_view(function).starts_with("GOMP_"))
            continue;
        const auto replacement = replacements().find(function);
        if (replacement == replacements().end())
            return false;
        used.insert(*replacement);
    }
    return !used.empty() && ImportRedirect::redirect(addressInLibrary, used);
}

}
