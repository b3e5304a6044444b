#pragma once

// Most of this program runs on its own Xvfb; a test of a session without X11 runs the program
// again, alone, on Qt's offscreen platform.
namespace WithoutX11 {
// Whether this process is such a second run.
bool isThisRun();
// Runs the current test again without X11; tells whether it ran and passed there.
bool currentTestPasses();
}
