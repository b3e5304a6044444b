#pragma once

#include "CaptureBackend.h"
#include "ScreenOverlays.h"

#include <memory>
#include <vector>

// Reads the screen of a Wayland session through the desktop's screenshot portal, which hands
// over the whole desktop, every output; an area is then chosen on our own overlays over that
// picture, one on each screen.
class PortalBackend : public CaptureBackend {
public:
    void capture(CaptureMode mode, std::function<void(CaptureResult)> done) override;

    // How long the portal may take: a desktop may first ask the user for permission.
    static int timeoutMs();

private:
    void select(const QImage& picture);
    void finish(CaptureResult result);

    ScreenOverlays m_overlays;
    std::function<void(CaptureResult)> m_done;
};
