/*
 * Renders the icons that Symbols makes into images and judges them by their pixels: enough ink,
 * enough transparent ground, and no two names alike. The drawn() helper fixes the size and format,
 * so that images can be compared directly.
 */
#include "ui/Symbols.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QString& name, int pixels)
{
    // The ratio 1.0 keeps the image at the size asked for, whatever the screen's scale.
    return Symbols::icon(name).pixmap(QSize(pixels, pixels), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The names the toolbar, the tools and the tray ask for.
const char* const usedNames[] = {
    "arrow.up.right", "rectangle", "textformat", "highlighter", "eye.slash",
    "wand.and.stars", "arrow.uturn.backward", "link", "camera.viewfinder",
};

TEST(Symbols, EveryUsedNameIsDrawnOnATransparentGround)
{
    for (const char* name : usedNames) {
        for (const int pixels : {16, 48}) {
            const QImage image = drawn(name, pixels);
            // Stops the test on a wrong size, since the loops below read pixels up to that size.
            ASSERT_EQ(image.size(), QSize(pixels, pixels)) << name;
            int ink = 0;
            int clear = 0;
            for (int y = 0; y < pixels; ++y)
                for (int x = 0; x < pixels; ++x) {
                    // Half-transparent edge pixels, with alpha 1 to 128, count as neither ink nor
                    // clear.
                    ink += qAlpha(image.pixel(x, y)) > 128;
                    clear += qAlpha(image.pixel(x, y)) == 0;
                }
            // At 16 pixels the limits are 256 / 20 = 12 and 256 / 3 = 85, so at least 13 inked and
            // 86 clear pixels are needed.
            EXPECT_GT(ink, pixels * pixels / 20) << name << " at " << pixels;
            EXPECT_GT(clear, pixels * pixels / 3) << name << " at " << pixels;
        }
    }
}

TEST(Symbols, NoTwoNamesShareADrawing)
{
    const QStringList names = Symbols::names();
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            EXPECT_NE(drawn(names[i], 24), drawn(names[j], 24)) << names[i].toStdString() << " " << names[j].toStdString();
}

TEST(Symbols, UnknownNameGivesAnEmptyIcon)
{
    EXPECT_TRUE(Symbols::icon("no.such.symbol").isNull());
    EXPECT_TRUE(Symbols::icon("").isNull());
}

TEST(Symbols, DisabledIconsAreDrawnInTheDisabledInk)
{
    const QIcon icon = Symbols::icon("link");
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled);
}

}
