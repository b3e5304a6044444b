#pragma once

#include <QtGlobal>

namespace AvailableMemory {

// The bytes of memory that can be had now without swapping (the kernel's MemAvailable); 0 when
// the system does not say.
qint64 bytes();

}
