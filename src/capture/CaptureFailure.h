#pragma once

// Why a capture failed, which the capture tool tells the program by its exit status so that the
// user hears what went wrong rather than one text for every failure.
enum class CaptureFailure {
    tool,             // the tool itself: a bad command line, a file it could not write, no start
    screenUnreadable, // the X server did not hand over the screen's pixels
    portalRefused,    // the desktop's screenshot portal answered without a picture
    permissionDenied, // the desktop remembers that the user denied screenshots
    noPortal,         // no screenshot portal is there to ask
    timedOut,         // the portal did not answer in time
};

// The tool's exit statuses: 0 a picture was written, 1 the user cancelled, 2 and above a
// failure, one status per reason. Any other status (a crash included) is the tool's failure.
namespace ToolExit {

inline constexpr int written = 0;
inline constexpr int cancelled = 1;

constexpr int status(CaptureFailure failure)
{
    return 2 + static_cast<int>(failure);
}

constexpr CaptureFailure failure(int status)
{
    const int reason = status - 2;
    return reason >= 0 && reason <= static_cast<int>(CaptureFailure::timedOut) ? static_cast<CaptureFailure>(reason)
                                                                              : CaptureFailure::tool;
}

}
