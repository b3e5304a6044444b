/*
 * Renders symbols to images and judges them by their pixels: each used one needs enough ink and
 * enough clear ground, no two may look alike, and the disabled state must differ from the normal
 * one. The first two tests render through drawn(); the last asks the icon for its modes directly.
 */
#include "ui/Symbols.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// The ratio of 1.0 asks for exactly `pixels` a side, and the common format lets images be compared
// pixel by pixel.
QImage drawn(Symbols::Name name, int pixels)
{
    return Symbols::icon(name).pixmap(QSize(pixels, pixels), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The names the toolbar, the tools and the tray ask for.
const Symbols::Name usedNames[] = {
    "arrow.up.right", "rectangle", "textformat", "highlighter", "eye.slash",
    "wand.and.stars", "arrow.uturn.backward", "link", "camera.viewfinder",
};

TEST(Symbols, EveryUsedNameIsDrawnOnATransparentGround)
{
    for (const Symbols::Name name : usedNames) {
        const std::string shown(name.view());
        for (const int pixels : {16, 48}) {
            const QImage image = drawn(name, pixels);
            ASSERT_EQ(image.size(), QSize(pixels, pixels)) << shown;
            int ink = 0;
            int clear = 0;
            for (int y = 0; y < pixels; ++y)
                for (int x = 0; x < pixels; ++x) {
                    // Faint edge pixels, with alpha from 1 to 128, count as neither ink nor clear
                    // ground.
                    ink += qAlpha(image.pixel(x, y)) > 128;
                    clear += qAlpha(image.pixel(x, y)) == 0;
                }
            // At 16 pixels a side, 256 in all, this asks for more than 12 inked pixels and more
            // than 85 clear ones.
            EXPECT_GT(ink, pixels * pixels / 20) << shown << " at " << pixels;
            EXPECT_GT(clear, pixels * pixels / 3) << shown << " at " << pixels;
        }
    }
}

TEST(Symbols, NoTwoNamesShareADrawing)
{
    const QList<Symbols::Name> names = Symbols::names();
    // A name absent from names() would escape the comparison below.
    ASSERT_EQ(names.size(), qsizetype(std::size(Symbols::drawnNames)));
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            EXPECT_NE(drawn(names[i], 24), drawn(names[j], 24)) << names[i].view() << " " << names[j].view();
}

TEST(Symbols, DisabledIconsAreDrawnInTheDisabledInk)
{
    const QIcon icon = Symbols::icon("link");
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled);
}

}
