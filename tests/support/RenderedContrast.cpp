/*
 * Supplies light and dark palettes and measures contrast in a rendered window. A test grabs the
 * window with windowPicture(), finds a widget's rectangle with placeIn(), and passes both to
 * inkRatio(), which takes the background from ground() and looks for the pixel that differs most
 * from it.
 */
#include "RenderedContrast.h"

#include "ui/Contrast.h"

#include <QHash>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

namespace RenderedContrast {

QPalette lightTheme()
{
    // Asks a Fusion style of its own, so the palette does not depend on the style the application
    // runs with.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QPalette darkTheme()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor text(238, 238, 238);
    const QColor off(127, 127, 127);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(110, 110, 110));
    // Comes after the general colours, because setColor() without a group sets the disabled group
    // as well and would overwrite these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, off);
    return dark;
}

QList<Theme> themes()
{
    return {{"light", lightTheme()}, {"dark", darkTheme()}};
}

void PrintTo(const Theme& theme, std::ostream* out)
{
    *out << theme.name;
}

QImage windowPicture(const QWidget& widget)
{
    return widget.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect placeIn(const QWidget& widget, const QWidget& window)
{
    // Measured in the widget's own units, while a picture is indexed in device pixels; the two
    // agree at a device pixel ratio of 1.
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

QColor ground(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    // Clipped to the picture, so no pixel outside it is asked for. If nothing is left, the result
    // is black.
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On a tie the colour met first wins, and a QHash promises no order. In an area of 100
        // pixels with 70 white, 20 black and 10 grey, white is the ground.
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

double inkRatio(const QImage& picture, const QRect& area)
{
    const QColor back = ground(picture, area);
    const QRect inside = area & picture.rect();
    // An empty area returns this 1. Taking the maximum means that the soft edges of letters,
    // closer to the ground, do not lower the result.
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, Contrast::ratio(QColor::fromRgb(picture.pixel(x, y)), back));
    return best;
}

}
