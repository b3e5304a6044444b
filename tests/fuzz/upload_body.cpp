// Any bytes as an upload to the link server: judged without a crash, and a PNG only when it
// starts with the signature and its header and ends with the end chunk.
#include "server/PngCheck.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const PngCheck::Limits limits{.maxSide = 4096, .maxPixels = 1 << 22};
    if (PngCheck::check(body, limits) == PngCheck::Verdict::png
        && (!body.starts_with(std::string_view("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16))
            || !body.ends_with(std::string_view("IEND\xae\x42\x60\x82", 8))))
        std::abort();
    return 0;
}
