#pragma once

#include "redact/net/TextNet.h"

#include <QString>

// The text detector's network module (see redact/net/TextNet.h), loaded once, on first use.
namespace TextNetModule {

struct Functions {
    TextNetLoad load = nullptr;
    TextNetRun run = nullptr;
    TextNetFree free = nullptr;
};

// The module's functions; all null when it is missing or broken, and auto-blur then reads
// without the detector.
const Functions& functions();

// Where the module is: installed beside the program's libraries, else in the build tree.
// Empty when neither exists.
QString path();

}
