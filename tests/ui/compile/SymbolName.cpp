// Built on its own by the test that a symbol name is checked as it is written; SYMBOL_NAME is
// set by the build.
#include "ui/Symbols.h"

const Symbols::Name shown = SYMBOL_NAME;
