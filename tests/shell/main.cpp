#include "TestDisplay.h"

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
// through Qt's xcb platform.
int main(int argc, char** argv)
{
    TestHome::install();
    ::testing::InitGoogleTest(&argc, argv);
    server = std::make_unique<XvfbServer>();
    if (!server->isRunning())
        return 1;
    qputenv("DISPLAY", server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    server.reset();
    return status;
}
