#pragma once

#include "DesktopSelection.h"
#include "SelectionOverlay.h"

#include <functional>
#include <memory>
#include <vector>

// A selection overlay on each screen that shows part of the desktop's picture, all of them
// sharing one selection, so that a drag may cross from one screen to the next; the choice is
// handed on as a rectangle of the picture.
class ScreenOverlays {
public:
    // What a screen shows of the picture (an empty area: nothing) and how many of the
    // picture's pixels make one of its points.
    struct Placement {
        QRect area;
        qreal pixelsPerPoint = 1;
    };

    // Makes the overlays, not yet shown; `frames` are the windows a click picks, topmost first
    // (a click on none takes the screen). False when no screen shows any of the picture.
    bool open(const QImage& desktop, const QList<QRect>& frames, const std::function<Placement(QScreen*)>& placementOf,
              std::function<void(const QRect&)> selected, std::function<void()> cancelled);

    const std::vector<std::unique_ptr<SelectionOverlay>>& all() const { return m_overlays; }

    void hide();

private:
    std::unique_ptr<DesktopSelection> m_selection;
    std::vector<std::unique_ptr<SelectionOverlay>> m_overlays;
};
