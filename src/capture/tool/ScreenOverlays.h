#pragma once

#include "CaptureBackend.h"
#include "DesktopSelection.h"
#include "SelectionOverlay.h"

#include <functional>
#include <memory>
#include <vector>

// A selection overlay on each screen that shows part of the desktop's picture, all of them
// sharing one selection, so that a drag may cross from one screen to the next; the choice
// ends the capture, once, whichever way it ends.
class ScreenOverlays {
public:
    // What a screen shows of the picture (an empty area: nothing) and how many of the
    // picture's pixels make one of its points.
    struct Placement {
        QRect area;
        qreal pixelsPerPoint = 1;
    };
    // The capture of `part` of the picture, at `unit`: that of the screen showing its middle,
    // since a selection may reach over several.
    using Cut = std::function<CaptureResult(const QRect& part, double unit)>;

    // Puts the overlays on the screens with `show`; `frames` are the windows a click picks,
    // topmost first (a click on none takes the screen). `done` runs exactly once: with what
    // `cut` makes of the choice, cancelled, or failed when no screen shows any of the picture
    // (then before this returns). The overlays leave the screen before `done` runs.
    void open(const QImage& desktop, const QList<QRect>& frames, const std::function<Placement(QScreen*)>& placementOf,
              const std::function<void(SelectionOverlay&)>& show, Cut cut, std::function<void(CaptureResult)> done);

    // The overlay that takes the keyboard; none when there are none.
    SelectionOverlay* first() const { return m_overlays.empty() ? nullptr : m_overlays.front().get(); }

private:
    double unitOf(const QRect& part) const;
    void finish(CaptureResult result);

    std::unique_ptr<DesktopSelection> m_selection;
    std::vector<std::unique_ptr<SelectionOverlay>> m_overlays;
    std::vector<Placement> m_placements;
    double m_primaryUnit = 1;
    std::function<void(CaptureResult)> m_done;
};
