/*
 * Puts a selection overlay on each screen that shows part of the desktop's picture and turns the
 * one choice made there into a result. open() gathers the placements, builds the shared selection
 * from them and then the overlays; the selection's signals lead to finish(), which hides the
 * overlays and hands the result on.
 */
#include "ScreenOverlays.h"

#include <QGuiApplication>

void ScreenOverlays::open(const QImage& desktop, const QList<QRect>& frames,
                          const std::function<Placement(QScreen*)>& placementOf,
                          const std::function<void(SelectionOverlay&)>& show, Cut cut,
                          std::function<void(CaptureResult)> done)
{
    // Stored first: finish() does nothing without it, and the case of no screen below already
    // calls it.
    m_done = std::move(done);
    m_primaryUnit = placementOf(QGuiApplication::primaryScreen()).pixelsPerPoint;
    QList<std::pair<QScreen*, Placement>> shown;
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        const Placement placement = placementOf(screen);
        if (placement.area.isEmpty())
            continue;
        shown.append({screen, placement});
        areas.append(placement.area);
        m_placements.push_back(placement);
    }
    if (shown.isEmpty()) {
        finish(CaptureResult::failed(CaptureFailure::tool));
        return;
    }
    m_selection = std::make_unique<DesktopSelection>(desktop.rect(), areas, frames);
    QObject::connect(m_selection.get(), &DesktopSelection::selected, m_selection.get(),
                     [this, cut = std::move(cut)](const QRect& rect) { finish(cut(rect, unitOf(rect))); });
    QObject::connect(m_selection.get(), &DesktopSelection::cancelled, m_selection.get(),
                     [this] { finish(CaptureResult::cancelled()); });
    for (const auto& [screen, placement] : shown)
        m_overlays.push_back(std::make_unique<SelectionOverlay>(screen, desktop, placement.area,
                                                                placement.pixelsPerPoint, *m_selection));
    for (const auto& overlay : m_overlays)
        show(*overlay);
}

// With screens meeting at x = 1920, a part from 1800 to 2199 has its middle at 1999 and takes the
// second screen's unit; a middle on no screen takes the primary's.
double ScreenOverlays::unitOf(const QRect& part) const
{
    for (const Placement& placement : m_placements)
        if (placement.area.contains(part.center()))
            return placement.pixelsPerPoint;
    return m_primaryUnit;
}

void ScreenOverlays::finish(CaptureResult result)
{
    if (!m_done)
        return;
    for (const auto& overlay : m_overlays)
        overlay->hide();
    // Emptied before it runs, so that a further signal stops at the check above.
    std::exchange(m_done, nullptr)(std::move(result));
}
