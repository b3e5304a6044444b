#include "X11PrimaryScreen.h"

#include "support/XvfbServer.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr QSize screenSize {640, 480};

struct Desktop {
    const char* name;
    const char* xftDpi;       // empty for no Xft.dpi resource
    const char* scaleFactor;  // QT_SCALE_FACTOR, empty for none
    std::optional<double> devicePixelRatio; // none: the screen is left to Qt
};

const Desktop desktops[] = {
    {"plain", "", "", 1.0},
    {"96 dpi", "96", "", 1.0},
    {"120 dpi", "120", "", 1.25},
    {"192 dpi", "192", "", 2.0},
    {"scale in the environment", "", "1", std::nullopt},
};

// Where Qt's own reading is needed the tool must not guess: a wrong guess would save the wrong
// part of the desktop or the wrong scale.
TEST(X11PrimaryScreen, ReadsTheScreenOnlyWhereQtWouldSeeTheWholeRootAtXftDpi)
{
    for (const Desktop& desktop : desktops) {
        SCOPED_TRACE(desktop.name);
        XvfbServer server(screenSize.width(), screenSize.height());
        ASSERT_TRUE(server.isRunning());
        if (*desktop.xftDpi)
            server.run("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                                 QStringLiteral("Xft.dpi:\t%1\n").arg(desktop.xftDpi)});
        if (*desktop.scaleFactor)
            qputenv("QT_SCALE_FACTOR", desktop.scaleFactor);
        else
            qunsetenv("QT_SCALE_FACTOR");

        const QByteArray display = server.display().toLocal8Bit();
        xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
        const auto screen = X11PrimaryScreen::read(connection);
        xcb_disconnect(connection);
        qunsetenv("QT_SCALE_FACTOR");

        ASSERT_EQ(screen.has_value(), desktop.devicePixelRatio.has_value());
        if (screen) {
            EXPECT_EQ(screen->area, QRect(QPoint(), screenSize));
            EXPECT_DOUBLE_EQ(screen->devicePixelRatio, *desktop.devicePixelRatio);
        }
    }
}

}
