/*
 * Draws the program's mark, a rounded square with two letters, at whatever pixel size is asked
 * for. Everything is computed as a fraction of the size, so the tray icon and the icon files share
 * one drawing routine. The letter outlines are made once and then scaled for each picture. The
 * tray gets a set of in-memory pixmaps, while the icon set goes to a folder through PngWriter.
 */
#include "app/Logo.h"

#include "ui/Symbols.h"
#include "io/PngWriter.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace Logo {
namespace {

// The radius and the two letter limits are fractions of the coloured square; the inset is a
// fraction of the whole bitmap, taken off each side.
constexpr double cornerRadius = 0.22;
constexpr double lettersWidthLimit = 0.74;
constexpr double lettersHeightLimit = 0.56;
constexpr double iconInset = 0.09;
constexpr int iconBaseSizes[] = {16, 32, 128, 256, 512};

// The outlines of `text` in the bold system font, baseline at y = 0. The size only sets the
// detail of the outlines: the mark scales them to its limits.
QPainterPath lettersPath(const QString& text, int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif, QFont::PreferOutline);
    font.setWeight(QFont::Bold);
    font.setPixelSize(pixelSize);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Built at the first call and kept for the life of the process, so the application object must
// exist by then for the font lookup, and a later change of system font does not show.
const QPainterPath& markLetters()
{
    static const QPainterPath letters = lettersPath(QStringLiteral("LM"), 100);
    return letters;
}

QPixmap pixmapOf(const QImage& image, double devicePixelRatio)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QString iconFileName(int baseSize, int scale)
{
    const QString base = QStringLiteral("icon_%1x%1").arg(baseSize);
    return base + (scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
}

}

QColor brand()
{
    static const QColor colour = QColor::fromRgb(0, 122, 255);
    return colour;
}

QImage image(int pixels, bool isTemplate, double inset)
{
    QImage bitmap(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A size of zero or less, or a failed allocation, gives a null image, which cannot be painted
    // on; callers get it back as null.
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);

    // For 512 pixels and an inset of 0.09 the margin is 46.08, the square 419.84 wide and the
    // corner radius about 92.4.
    const double margin = pixels * inset;
    const QRectF square = QRectF(0, 0, pixels, pixels).adjusted(margin, margin, -margin, -margin);
    const double radius = cornerRadius * square.width();

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath rounded;
    rounded.addRoundedRect(square, radius, radius);
    painter.fillPath(rounded, isTemplate ? QColor(Qt::black) : brand());

    const QPainterPath& letters = markLetters();
    const QRectF box = letters.boundingRect();
    // A font without outlines for the letters would give an empty box and a division by zero
    // below; the plain square is returned then.
    if (!box.isEmpty()) {
        // The smaller factor keeps both limits. In a square of 100, letters 160 by 72 allow 74/160
        // = 0.46 and 56/72 = 0.78, so 0.46 is used and the width decides.
        const double scale = std::min(lettersWidthLimit * square.width() / box.width(),
                                      lettersHeightLimit * square.height() / box.height());
        // The steps act on the letters in reverse order: their centre moves to the origin, they
        // are scaled there, and then they move to the centre of the square.
        QTransform placement;
        placement.translate(square.center().x(), square.center().y());
        placement.scale(scale, scale);
        placement.translate(-box.center().x(), -box.center().y());
        const QPainterPath placed = placement.map(letters);
        // In a template the letters are holes: Clear makes the pixels transparent, whatever colour
        // is passed to the fill.
        if (isTemplate)
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(placed, isTemplate ? QColor(Qt::black) : QColor(Qt::white));
    }
    return bitmap;
}

QIcon trayImage()
{
    // Panels ask for anything from 16 to 64 pixels; each size gets its own sharp rendering.
    QIcon icon;
    for (const int pixels : {16, 22, 24, 32, 48, 64}) {
        const QImage mark = image(pixels, false);
        if (!mark.isNull())
            icon.addPixmap(pixmapOf(mark, 1));
    }
    // If no size could be rendered, a stock symbol stands in so that the tray entry is not blank.
    return icon.isNull() ? Symbols::icon("camera.viewfinder") : icon;
}

WriteResult writeIconset(const QString& dir)
{
    QDir().mkpath(dir);
    WriteResult result = WriteResult::done();
    for (const int baseSize : iconBaseSizes) {
        for (const int scale : {1, 2}) {
            const QImage mark = image(baseSize * scale, false, iconInset);
            WriteResult written = PngWriter::write(mark, dir + QLatin1Char('/') + iconFileName(baseSize, scale));
            // The first failure is the one reported; later files are still attempted and their
            // results no longer replace it.
            if (result.ok())
                result = std::move(written);
        }
    }
    return result;
}

}
