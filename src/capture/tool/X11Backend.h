#pragma once

#include "CaptureBackend.h"
#include "ScreenOverlays.h"

#include <QTimer>
#include <optional>

struct xcb_connection_t;

// Reads the screen of an X11 session through the X server.
class X11Backend : public CaptureBackend {
public:
    X11Backend();
    void capture(CaptureMode mode, std::function<void(CaptureResult)> done) override;

    // The primary screen read without starting Qt, whose start-up would be most of a
    // full-screen capture's time; none when the screen needs Qt to be worked out, or cannot be
    // read here, and Qt's way then decides.
    static std::optional<CaptureResult> mainDisplayWithoutQt();

private:
    void select(std::function<void(CaptureResult)> done);
    void grabKeyboard();

    xcb_connection_t* m_connection = nullptr;
    QImage m_desktop;
    ScreenOverlays m_overlays;
    QTimer m_keyboardRetry;
};
