#pragma once

#include "SelectionOverlay.h"

#include <functional>
#include <memory>
#include <vector>

// A selection overlay on each screen that shows part of the desktop's picture; the first choice
// made on any of them is handed on, with the screen it was made on.
class ScreenOverlays {
public:
    // What a screen shows of the picture (an empty area: nothing), the frames a click picks
    // there, topmost first, and how many of the picture's pixels make one of its points.
    struct Placement {
        QRect area;
        QList<QRect> frames;
        qreal pixelsPerPoint = 1;
    };

    // Makes the overlays, not yet shown; false when no screen shows any of the picture.
    bool open(const QImage& desktop, const std::function<Placement(QScreen*)>& placementOf,
              std::function<void(const QRect&, QScreen*)> selected, std::function<void()> cancelled);

    const std::vector<std::unique_ptr<SelectionOverlay>>& all() const { return m_overlays; }

    void hide();

private:
    std::vector<std::unique_ptr<SelectionOverlay>> m_overlays;
};
