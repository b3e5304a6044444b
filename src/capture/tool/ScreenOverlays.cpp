/*
 * Builds one overlay for each screen whose placement has a non-empty area and wires its signals to
 * the caller's callbacks. Showing the overlays is left to the caller.
 */
#include "ScreenOverlays.h"

#include <QGuiApplication>

bool ScreenOverlays::open(const QImage& desktop, const std::function<Placement(QScreen*)>& placementOf,
                          std::function<void(const QRect&, QScreen*)> selected, std::function<void()> cancelled)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const Placement placement = placementOf(screen);
        if (placement.area.isEmpty())
            continue;
        auto overlay = std::make_unique<SelectionOverlay>(screen, desktop, placement.area, placement.frames,
                                                          placement.pixelsPerPoint);
        // The signal carries only the rectangle, so the screen is captured here.
        QObject::connect(overlay.get(), &SelectionOverlay::selected, overlay.get(),
                         [selected, screen](const QRect& rect) { selected(rect, screen); });
        QObject::connect(overlay.get(), &SelectionOverlay::cancelled, overlay.get(), cancelled);
        m_overlays.push_back(std::move(overlay));
    }
    return !m_overlays.empty();
}

void ScreenOverlays::hide()
{
    // The overlays are hidden, not destroyed, because this can run inside a signal one of them is
    // emitting.
    for (const auto& overlay : m_overlays)
        overlay->hide();
}
