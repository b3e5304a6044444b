#pragma once

#include "CaptureBackend.h"

// The screenshot a request asks for, taken the way this session allows: an X11 primary screen
// straight from the X server when that needs no Qt, anything else through Qt and the session's
// backend, the X server's own or, on Wayland, the desktop's screenshot portal.
namespace SessionCapture {

// Starts Qt with `argc` and `argv` when it is needed, and runs it until the capture ends.
CaptureResult take(CaptureMode mode, int& argc, char** argv);

}
