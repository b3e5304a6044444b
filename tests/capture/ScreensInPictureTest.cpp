#include "ScreensInPicture.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    const char* desktop;
    QSize picture;
    QList<OutputGeometry> outputs;
    QString output;
    QRect area;
    double unit;
};

// The portal's picture and what the compositor says of its outputs, on each desktop as it lays
// them out: sway and KDE in points (the picture at the finest scale), GNOME in device pixels
// unless fractional scaling is on. At GNOME's 2x an 800 x 600 drag in device pixels is 400 x 300
// points of the overlay, which must come back as the 800 x 600 pixels the user saw.
TEST(ScreensInPicture, ScaleComesFromTheOutputsNotTheLayoutsSize)
{
    const Shape shapes[] = {
        {"sway 1x", {1920, 1080}, {{"HEADLESS-1", {0, 0, 1920, 1080}, {1920, 1080}, 1}}, "HEADLESS-1",
         {0, 0, 1920, 1080}, 1},
        {"sway 2x", {3840, 2160}, {{"HEADLESS-1", {0, 0, 1920, 1080}, {3840, 2160}, 2}}, "HEADLESS-1",
         {0, 0, 3840, 2160}, 2},
        {"sway 1.5x", {2880, 1620}, {{"HEADLESS-1", {0, 0, 1920, 1080}, {2880, 1620}, 2}}, "HEADLESS-1",
         {0, 0, 2880, 1620}, 1.5},
        {"KDE 1.25x", {2400, 1350}, {{"Virtual-0", {0, 0, 1920, 1080}, {2400, 1350}, 2}}, "Virtual-0",
         {0, 0, 2400, 1350}, 1.25},
        {"GNOME 2x", {3840, 2160}, {{"Meta-0", {0, 0, 3840, 2160}, {3840, 2160}, 2}}, "Meta-0",
         {0, 0, 3840, 2160}, 2},
        {"GNOME 1x", {1920, 1080}, {{"Meta-0", {0, 0, 1920, 1080}, {1920, 1080}, 1}}, "Meta-0",
         {0, 0, 1920, 1080}, 1},
        {"GNOME 2x turned", {2160, 3840}, {{"Meta-0", {0, 0, 2160, 3840}, {3840, 2160}, 2}}, "Meta-0",
         {0, 0, 2160, 3840}, 2},
        {"GNOME fractional 1.5x", {2880, 1620}, {{"Meta-0", {0, 0, 1920, 1080}, {2880, 1620}, 2}}, "Meta-0",
         {0, 0, 2880, 1620}, 1.5},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.desktop);
        const ScreensInPicture screens(shape.picture, shape.outputs, shape.outputs.front().name);
        EXPECT_EQ(screens.area(shape.output), shape.area);
        EXPECT_DOUBLE_EQ(screens.unit(shape.output), shape.unit);
    }
}

TEST(ScreensInPicture, ScreensOfTwoScalesEachHaveTheirOwn)
{
    const struct {
        const char* desktop;
        QSize picture;
        QList<OutputGeometry> outputs;
        QRect leftArea, rightArea;
        double leftUnit, rightUnit;
    } layouts[] = {
        // In points: the picture at the finer scale, the coarser screen enlarged to it.
        {"sway", {7680, 2160},
         {{"LEFT", {0, 0, 1920, 1080}, {3840, 2160}, 2}, {"RIGHT", {1920, 0, 1920, 1080}, {1920, 1080}, 1}},
         {0, 0, 3840, 2160}, {3840, 0, 3840, 2160}, 2, 2},
        // In device pixels: each screen as it is.
        {"GNOME", {5760, 2160},
         {{"LEFT", {0, 0, 3840, 2160}, {3840, 2160}, 2}, {"RIGHT", {3840, 0, 1920, 1080}, {1920, 1080}, 1}},
         {0, 0, 3840, 2160}, {3840, 0, 1920, 1080}, 2, 1},
        // A screen left of or above the origin: the picture starts at the layout's corner.
        {"left of the origin", {4480, 1440},
         {{"LEFT", {-1920, 0, 1920, 1080}, {1920, 1080}, 1}, {"RIGHT", {0, 0, 2560, 1440}, {2560, 1440}, 1}},
         {0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, 1, 1},
        {"above and left of the origin", {7680, 4320},
         {{"LEFT", {-1920, -1080, 1920, 1080}, {3840, 2160}, 2}, {"RIGHT", {0, 0, 1920, 1080}, {3840, 2160}, 2}},
         {0, 0, 3840, 2160}, {3840, 2160, 3840, 2160}, 2, 2},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.desktop);
        const ScreensInPicture screens(layout.picture, layout.outputs, "LEFT");
        EXPECT_EQ(screens.area("LEFT"), layout.leftArea);
        EXPECT_EQ(screens.area("RIGHT"), layout.rightArea);
        EXPECT_DOUBLE_EQ(screens.unit("LEFT"), layout.leftUnit);
        EXPECT_DOUBLE_EQ(screens.unit("RIGHT"), layout.rightUnit);
        EXPECT_TRUE(screens.area("ELSEWHERE").isEmpty());
    }
}

// A picture of another shape than the layout is the primary screen's alone, at its device
// pixels whatever its size.
TEST(ScreensInPicture, PictureOfAnotherShapeIsThePrimaryScreens)
{
    const QList<OutputGeometry> outputs {{"LEFT", {0, 0, 1920, 1080}, {2880, 1620}, 2},
                                         {"RIGHT", {1920, 0, 1920, 1080}, {1920, 1080}, 1}};
    for (const QSize picture : {QSize(2880, 1620), QSize(200, 100)}) {
        const ScreensInPicture screens(picture, outputs, "LEFT");
        EXPECT_EQ(screens.area("LEFT"), QRect(QPoint(0, 0), picture));
        EXPECT_DOUBLE_EQ(screens.unit("LEFT"), 1.5);
        EXPECT_TRUE(screens.area("RIGHT").isEmpty());
    }
}

}
