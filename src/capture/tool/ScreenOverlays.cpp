#include "ScreenOverlays.h"

#include <QGuiApplication>

bool ScreenOverlays::open(const QImage& desktop, const QList<QRect>& frames,
                          const std::function<Placement(QScreen*)>& placementOf,
                          std::function<void(const QRect&)> selected, std::function<void()> cancelled)
{
    QList<std::pair<QScreen*, Placement>> shown;
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        const Placement placement = placementOf(screen);
        if (placement.area.isEmpty())
            continue;
        shown.append({screen, placement});
        areas.append(placement.area);
    }
    m_selection = std::make_unique<DesktopSelection>(desktop.rect(), areas, frames);
    QObject::connect(m_selection.get(), &DesktopSelection::selected, m_selection.get(), std::move(selected));
    QObject::connect(m_selection.get(), &DesktopSelection::cancelled, m_selection.get(), std::move(cancelled));
    for (const auto& [screen, placement] : shown)
        m_overlays.push_back(std::make_unique<SelectionOverlay>(screen, desktop, placement.area,
                                                                placement.pixelsPerPoint, *m_selection));
    return !m_overlays.empty();
}

void ScreenOverlays::hide()
{
    for (const auto& overlay : m_overlays)
        overlay->hide();
}
