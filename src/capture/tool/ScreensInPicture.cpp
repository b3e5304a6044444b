/*
 * Maps the outputs of a desktop's layout to their pixels in a picture and works out how many of
 * those pixels make one window point. The constructor joins the outputs' rectangles into one
 * layout and compares its shape with the picture's; area() and unit() then follow that layout or,
 * when the shapes differ, the primary output alone. Screens are matched to outputs by name.
 */
#include "ScreensInPicture.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

QPoint scaled(const QPoint& point, double unit)
{
    return (QPointF(point) * unit).toPoint();
}

// What Qt knows of the screens, where the compositor told us nothing.
QList<OutputGeometry> qtScreens()
{
    QList<OutputGeometry> outputs;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        // The mode is worked back from points: 1280 × 720 at ratio 1.5 gives 1920 × 1080, with the
        // scale rounded up to 2.
        outputs.append({screen->name(), screen->geometry(), (QSizeF(screen->geometry().size()) * ratio).toSize(),
                        int(std::ceil(ratio))});
    }
    return outputs;
}

QString primaryName()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->name() : QString();
}

QString nameOf(const QScreen* screen)
{
    return screen ? screen->name() : QString();
}

// The size of a window filling the output, in its points. A layout in device pixels gives a
// scaled output its mode's size there (turned a quarter or not).
QSize pointsOf(const OutputGeometry& output)
{
    const QSize size = output.logical.size();
    const bool isInDevicePixels = size == output.mode || size == output.mode.transposed();
    // A 3840 × 2160 mode at scale 2 gives 1920 × 1080 points if the layout also says 3840 × 2160;
    // a layout size of 1920 × 1080 is in points already.
    return output.scale > 1 && isInDevicePixels ? size / output.scale : size;
}

}

ScreensInPicture::ScreensInPicture(const QSize& picture)
    : ScreensInPicture(picture, [] {
        QList<OutputGeometry> outputs = WaylandOutputs::read();
        return outputs.isEmpty() ? qtScreens() : outputs;
    }(), primaryName())
{
}

ScreensInPicture::ScreensInPicture(const QSize& picture, const QList<OutputGeometry>& outputs, const QString& primary)
    : m_picture(QPoint(0, 0), picture)
    , m_outputs(outputs)
    , m_primary(primary)
{
    for (const OutputGeometry& output : m_outputs)
        m_layout |= output.logical;
    if (!m_layout.isEmpty())
        m_pixelsPerLayoutUnit = double(picture.width()) / m_layout.width();
    // The width sets the unit and the height checks it to within a pixel: for a 3840 × 1080
    // layout, a 7680 × 2160 picture gives 2 and fits, while a 1920 × 1080 one gives 0.5, thus 540
    // rows against 1080, and does not.
    m_isLayout = !m_layout.isEmpty() && std::abs(m_layout.height() * m_pixelsPerLayoutUnit - picture.height()) < 1;
}

const OutputGeometry* ScreensInPicture::find(const QString& output) const
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(),
                                    [&](const OutputGeometry& geometry) { return geometry.name == output; });
    if (found != m_outputs.end())
        return &*found;
    // A single output is the screen, whatever either side calls it.
    return m_outputs.size() == 1 ? &m_outputs.front() : nullptr;
}

QRect ScreensInPicture::area(const QString& output) const
{
    if (!m_isLayout)
        return output == m_primary || m_outputs.size() <= 1 ? m_picture : QRect();
    const OutputGeometry* geometry = find(output);
    if (!geometry)
        return {};
    // The layout's corner need not be at zero, but the picture's is.
    const QRect place = geometry->logical.translated(-m_layout.topLeft());
    // Edges are scaled rather than sizes, so that neighbours meet without gap or overlap: at 1.5 a
    // shared edge at 1281 becomes 1922, one area ending at 1921 and the next starting at 1922.
    // `end` lies just outside the output, hence the pixel taken off for QRect's inclusive corner.
    const QPoint end(place.x() + place.width(), place.y() + place.height());
    return QRect(scaled(place.topLeft(), m_pixelsPerLayoutUnit), scaled(end, m_pixelsPerLayoutUnit) - QPoint(1, 1))
        & m_picture;
}

double ScreensInPicture::unit(const QString& output) const
{
    const OutputGeometry* geometry = find(m_isLayout ? output : m_primary);
    if (!geometry || pointsOf(*geometry).isEmpty())
        return 1;
    // A picture of the primary screen alone is at its device pixels.
    const double pixels = m_isLayout ? area(output).width() : geometry->mode.width();
    // An output that lies outside the picture has no width there and gets 1 instead of 0.
    return pixels > 0 ? pixels / pointsOf(*geometry).width() : 1;
}

double ScreensInPicture::unit(const QScreen* screen) const
{
    return unit(nameOf(screen));
}

QRect ScreensInPicture::area(const QScreen* screen) const
{
    return area(nameOf(screen));
}
