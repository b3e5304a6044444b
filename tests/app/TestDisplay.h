#pragma once

#include "support/RunUntil.h"
#include "support/XvfbServer.h"

// The Xvfb server this test program runs on.
XvfbServer& testDisplay();
