/*
 * Maps screen geometry in points to picture pixels. The constructor derives the unit from the
 * widths and checks it against the heights; area() then either scales a screen's geometry or gives
 * the primary screen the whole picture.
 */
#include "ScreensInPicture.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QRect layout()
{
    QRect bounds;
    for (const QScreen* screen : QGuiApplication::screens())
        bounds |= screen->geometry();
    return bounds;
}

QPoint scaled(const QPoint& point, double unit)
{
    return (QPointF(point) * unit).toPoint();
}

}

ScreensInPicture::ScreensInPicture(const QSize& picture)
    : m_picture(QPoint(0, 0), picture)
    , m_layout(layout())
{
    if (!m_layout.isEmpty())
        m_unit = double(picture.width()) / m_layout.width();
    // A picture of another shape is not the layout: it is taken as the primary screen's.
    m_isLayout = !m_layout.isEmpty() && std::abs(m_layout.height() * m_unit - picture.height()) < 1;
    if (!m_isLayout)
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            m_unit = primary->devicePixelRatio();
}

QRect ScreensInPicture::area(const QScreen* screen) const
{
    if (!m_isLayout)
        return screen == QGuiApplication::primaryScreen() ? m_picture : QRect();
    const QRect geometry = screen->geometry().translated(-m_layout.topLeft());
    // Both edges are scaled, not the size, so neighbours meet without gap or overlap: at unit 1.5
    // an edge at 1001 becomes 1502 for both screens. QRect's corner is inclusive, hence the minus
    // one.
    const QPoint end(geometry.x() + geometry.width(), geometry.y() + geometry.height());
    return QRect(scaled(geometry.topLeft(), m_unit), scaled(end, m_unit) - QPoint(1, 1)) & m_picture;
}
