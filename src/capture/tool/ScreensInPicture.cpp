#include "ScreensInPicture.h"

#include <QGuiApplication>
#include <QScreen>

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
}

QRect ScreensInPicture::area(const QScreen* screen) const
{
    const QRect geometry = screen->geometry().translated(-m_layout.topLeft());
    const QPoint end(geometry.x() + geometry.width(), geometry.y() + geometry.height());
    return QRect(scaled(geometry.topLeft(), m_unit), scaled(end, m_unit) - QPoint(1, 1)) & m_picture;
}
