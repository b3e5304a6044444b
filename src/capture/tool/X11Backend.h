#pragma once

#include "CaptureBackend.h"
#include "ScreenOverlays.h"

#include <QTimer>
#include <memory>
#include <vector>

struct xcb_connection_t;

// Reads the screen of an X11 session through the X server, with its own selection overlays.
class X11Backend : public CaptureBackend {
public:
    X11Backend();
    void capture(CaptureMode mode, std::function<void(CaptureResult)> done) override;

private:
    void select(std::function<void(CaptureResult)> done);
    void finish(CaptureResult result);
    CaptureResult cut(const QRect& rect) const;
    void grabKeyboard();

    xcb_connection_t* m_connection = nullptr;
    QImage m_desktop;
    ScreenOverlays m_overlays;
    std::function<void(CaptureResult)> m_done;
    QTimer m_keyboardRetry;
};
