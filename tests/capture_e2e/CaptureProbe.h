#pragma once

// This test program, started again from another folder, calls Capture once and prints what
// the completion saw: where the tool beside it is missing or a stand-in, Capture's side of the
// contract can be watched from the outside.
namespace CaptureProbe {

// Set in the environment to "interactive" or "fullScreen" to make the program a probe.
inline constexpr char modeVariable[] = "TAVELIN_CAPTURE_PROBE";

bool isRequested();
// Prints one line: "calls=N synchronous=0|1 mainThread=0|1 file=PATH status=STATUS failure=EXIT"
// (PATH "-" for none; EXIT the tool's exit status for the failure the completion was given).
int run(int argc, char** argv);

}
