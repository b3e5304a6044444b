#pragma once

#include "CaptureBackend.h"
#include "SelectionOverlay.h"

#include <memory>

// Reads the screen of a Wayland session through the desktop's screenshot portal, which hands
// over the whole screen; an area is then chosen on our own overlay over that picture.
class PortalBackend : public CaptureBackend {
public:
    void capture(CaptureMode mode, std::function<void(CaptureResult)> done) override;

    // How long the portal may take: a desktop may first ask the user for permission.
    static int timeoutMs();

private:
    void select(const QImage& screen);
    void finish(CaptureResult result);

    std::unique_ptr<SelectionOverlay> m_overlay;
    std::function<void(CaptureResult)> m_done;
};
