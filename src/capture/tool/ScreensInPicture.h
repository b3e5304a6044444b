#pragma once

#include "WaylandOutputs.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;

// Where the screens lie in the portal's picture of a Wayland desktop, and how many of its
// pixels make one point of a window there. The picture holds every output in its place in the
// layout, at one scale; a picture that does not have the layout's shape is taken as the
// primary screen's. The scales come from what the compositor says of its outputs, not from
// Qt's screens: mutter without fractional scaling lays its outputs out in device pixels, so a
// screen at scale 2 is as large in the layout as its mode while its windows have half as many
// points.
class ScreensInPicture {
public:
    // The outputs as the compositor describes them; without that, as Qt's screens say.
    explicit ScreensInPicture(const QSize& picture);
    ScreensInPicture(const QSize& picture, const QList<OutputGeometry>& outputs, const QString& primary);

    // Picture pixels per window point on `screen`.
    double unit(const QScreen* screen) const;
    double unit(const QString& output) const;
    // The part of the picture that `screen` shows; empty for a screen it does not show.
    QRect area(const QScreen* screen) const;
    QRect area(const QString& output) const;

private:
    const OutputGeometry* find(const QString& output) const;

    QRect m_picture;
    QList<OutputGeometry> m_outputs;
    QString m_primary;
    QRect m_layout;
    double m_pixelsPerLayoutUnit = 1;
    bool m_isLayout = false;
};
