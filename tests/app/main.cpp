#include "TestDisplay.h"
#include "WithoutX11.h"

#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<XvfbServer> server;
}

XvfbServer& testDisplay()
{
    return *server;
}

// Global hot keys need a real X server: this program starts its own Xvfb and talks to it
// through Qt's xcb platform, and its own session bus.
int main(int argc, char** argv)
{
    TestHome::install();
    ::testing::InitGoogleTest(&argc, argv);
    // The second run of a test of a session without X11: no server, no bus of its own.
    if (WithoutX11::isThisRun()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    server = std::make_unique<XvfbServer>();
    if (!server->isRunning())
        return 1;
    qputenv("DISPLAY", server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int status = 0;
    {
        QApplication app(argc, argv);
        // A session bus of the program's own, where tests put the desktop services they need;
        // nothing has used the session bus yet.
        PrivateBus bus;
        if (bus.address().isEmpty())
            return 1;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
        status = RUN_ALL_TESTS();
    }
    server.reset();
    return status;
}
