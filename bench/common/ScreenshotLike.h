/*
 * Paints flat shapes and text through one QPainter, then writes the photo's pixels straight into
 * the image rows. All randomness comes from one generator with a fixed seed, so the order of the
 * draws is part of the result: an added or moved draw changes the content after it. Later shapes
 * cover earlier ones, so the wallpaper has to come first and the photo last.
 */
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

// A deterministic stand-in for a 5K desktop screenshot: a gradient wallpaper, windows with
// title bars, sidebars and many lines of text, icons, and one photo-like area with noise.
inline QImage screenshotLike(int width = 5120, int height = 2880)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(20240611);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(40, 70, 120));
    wallpaper.setColorAt(1, QColor(150, 90, 140));
    painter.fillRect(image.rect(), wallpaper);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(26);
    painter.setFont(font);
    const QStringList words{"Кампанія", "budget", "Звіт", "settings", "olena@ukr.net", "12 500 грн",
                            "Перегляди", "clicks", "+38 067 123 45 67", "Account", "Пошук", "Бренд"};
    const QRect windows[] = {{120, 100, 2600, 1700}, {1900, 600, 2900, 2000}, {300, 1500, 1800, 1200}};
    for (const QRect& window : windows) {
        painter.fillRect(window, QColor(250, 250, 250));
        painter.fillRect(window.x(), window.y(), window.width(), 70, QColor(225, 225, 228));
        painter.fillRect(window.x(), window.y() + 70, 420, window.height() - 70, QColor(238, 240, 244));
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(QColor::fromHsv(i * 40, 200, 230));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(window.x() + 24 + i * 40, window.y() + 24, 24, 24);
        }
        // The circles were drawn with no pen, and text would not appear without one, so a pen is
        // set again here.
        painter.setPen(QColor(30, 30, 30));
        for (int y = window.y() + 130; y < window.bottom() - 40; y += 44) {
            QString line;
            const int count = 3 + int(random.bounded(8));
            for (int w = 0; w < count; ++w)
                line += words[int(random.bounded(qsizetype(words.size())))] + QLatin1Char(' ');
            painter.drawText(window.x() + 460, y, line);
            painter.drawText(window.x() + 30, y, words[int(random.bounded(qsizetype(words.size())))]);
        }
    }

    // A photo: smooth colour plus grain, which compresses poorly as in real shots.
    const QRect photo(3200, 150, 1500, 900);
    // These writes bypass the painter and its clipping, so the image must be at least 4700 pixels
    // wide and 1050 high. qRgb sets full alpha, which keeps each pixel valid in the premultiplied
    // format. The first pixel is (144 + grain, 30 + grain, 111).
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x / 8 + grain) % 256, (y / 5 + grain) % 256, (x + y) / 30 % 256);
        }
    }
    return image;
}
