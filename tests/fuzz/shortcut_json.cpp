// Any bytes as a stored shortcut: what the reader accepts writes back to the same shortcut.
#include "settings/Shortcut.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Shortcut> shortcut = Shortcut::fromJson(json);
    if (!shortcut)
        return 0;
    if (Shortcut::fromJson(shortcut->toJson()) != shortcut)
        std::abort();
    static_cast<void>(shortcut->display());
    return 0;
}
