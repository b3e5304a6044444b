#pragma once

#include <QRect>
#include <QSize>

class QScreen;

// Where the screens lie in the portal's picture of a Wayland desktop: it holds every output in
// its place in the layout, at one scale (that of the finest output). A picture that does not
// have the layout's shape is taken as the primary screen's, at that screen's scale.
class ScreensInPicture {
public:
    explicit ScreensInPicture(const QSize& picture);

    // Picture pixels per point of the layout.
    double unit() const { return m_unit; }
    // The part of the picture that `screen` shows.
    QRect area(const QScreen* screen) const;

private:
    QRect m_picture;
    QRect m_layout;
    double m_unit = 1;
    bool m_isLayout = false;
};
