#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <ostream>

class QWidget;

// Contrast measured the way a person checks a screenshot: in a rendered picture, the ground of
// an area is its most frequent colour and its ink the pixel that stands out most from it.
namespace RenderedContrast {

// Fusion's own light palette, and a dark one as dark desktop themes give it.
QPalette lightTheme();
QPalette darkTheme();

struct Theme {
    const char* name;
    QPalette palette;
};
// For test names and failures: the theme's name.
void PrintTo(const Theme& theme, std::ostream* out);
// Both, named for test traces.
QList<Theme> themes();

// The whole window of `widget` as it is on the screen, and where `widget` lies in it.
QImage windowPicture(const QWidget& widget);
QRect placeIn(const QWidget& widget, const QWidget& window);

QColor ground(const QImage& picture, const QRect& area);
// The ratio of the ink to the ground of `area`.
double inkRatio(const QImage& picture, const QRect& area);

}
