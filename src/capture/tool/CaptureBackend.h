#pragma once

#include "capture/CaptureFailure.h"

#include <QByteArray>
#include <QImage>
#include <functional>

enum class CaptureMode {
    interactive, // the user drags an area or clicks a window (on Wayland: the whole screen)
    mainDisplay, // the primary screen, at once
};

struct CaptureResult {
    enum class Status { captured, cancelled, failed };
    Status status = Status::failed;
    // When captured: the pixels, with the screen's scale as their resolution.
    QImage image;
    // Or, when the picture came as a PNG file that only needed its scale stated, that file.
    QByteArray png;
    // When failed: why.
    CaptureFailure failure = CaptureFailure::tool;

    // `image` with `unit` image pixels per screen point; a failure of `otherwise` when there
    // is no image.
    static CaptureResult of(QImage image, double unit, CaptureFailure otherwise);
    static CaptureResult failed(CaptureFailure why) { return {Status::failed, {}, {}, why}; }
    static CaptureResult cancelled() { return {Status::cancelled, {}, {}, CaptureFailure::tool}; }
};

// One way of reading the screen, chosen at run time: an X11 session is read directly, a
// Wayland session's picture is asked of the desktop's screenshot portal.
class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;
    // Calls `done` exactly once, possibly before returning.
    virtual void capture(CaptureMode mode, std::function<void(CaptureResult)> done) = 0;
};
