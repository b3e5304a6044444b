#pragma once

#include "CaptureBackend.h"
#include "ScreenOverlays.h"
#include "WaylandOutputs.h"

// Reads the screen of a Wayland session through the desktop's screenshot portal, which hands
// over the whole desktop, every output; an area is then chosen on our own overlays over that
// picture, one on each screen.
class PortalBackend : public CaptureBackend {
public:
    void capture(CaptureMode mode, std::function<void(CaptureResult)> done) override;

    // The whole of a desktop whose one screen is `output`, without Qt's GUI, whose start-up
    // would be a good part of a full-screen capture's time: a core application is enough.
    static void captureOnlyOutput(const OutputGeometry& output, std::function<void(CaptureResult)> done);

    // How long the portal may take: a desktop may first ask the user for permission.
    static int timeoutMs();

private:
    void select(const QImage& picture, const std::function<void(CaptureResult)>& done);

    ScreenOverlays m_overlays;
};
