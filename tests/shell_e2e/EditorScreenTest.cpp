#include "DesktopApp.h"

#include "support/XorgMonitors.h"

#include <QRegularExpression>

#include <unistd.h>

namespace {

using Monitor = XorgMonitors::Monitor;

// The program on real monitors side by side, the left one primary.
class EditorScreen : public DesktopApp {
protected:
    EditorScreen() : DesktopApp(server) {}

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "Xorg with the dummy video driver runs only as root";
        ASSERT_TRUE(server.isRunning()) << "Xorg (xserver-xorg-video-dummy) did not start";
        DesktopApp::SetUp();
    }

    // The editor's window on the screen, frame left out; empty when none is shown.
    QRect editorGeometry() const
    {
        const QStringList editors = editorWindows();
        if (editors.size() != 1)
            return {};
        const QString info = xdotool({"getwindowgeometry", editors.front()});
        const auto match = QRegularExpression(R"(Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+))",
                                              QRegularExpression::DotMatchesEverythingOption).match(info);
        if (!match.hasMatch())
            return {};
        return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    }

    XorgMonitors server;
};

QString text(int number)
{
    return QString::number(number);
}

// The editor opens on the monitor the capture came from, sized for it; after a full-screen shot,
// which is the primary monitor's, on the monitor the pointer is on.
TEST_F(EditorScreen, OpensOnTheMonitorOfTheCapture)
{
    const QList<Monitor> dual{{{0, 0, 2560, 1440}, true}, {{2560, 0, 2560, 1440}}};
    // A 1920 × 1080 laptop screen left of a larger primary monitor.
    const QList<Monitor> laptopBeside{{{0, 360, 1920, 1080}}, {{1920, 0, 2560, 1440}, true}};
    // A drag from `from` to `to` after the area key; or, when `from` is `to`, the pointer
    // there and the full-screen key.
    struct Case {
        const char* name;
        const QList<Monitor>& monitors;
        QPoint from;
        QPoint to;
        QRect monitor;
    };
    const Case cases[] = {
        {"area on the second monitor", dual, {3000, 300}, {4000, 900}, {2560, 0, 2560, 1440}},
        {"full screen with the pointer on the second monitor", dual, {4000, 700}, {4000, 700}, {2560, 0, 2560, 1440}},
        {"area nearly as large as the laptop's screen", laptopBeside, {20, 380}, {1900, 1420}, {0, 360, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.lay(c.monitors));
        ASSERT_TRUE(start());
        if (c.from == c.to) {
            xdotool({"mousemove", text(c.from.x()), text(c.from.y()), "key", "ctrl+shift+1"});
        } else {
            xdotool({"key", "ctrl+shift+2"});
            ASSERT_TRUE(runUntil([&] { return !visibleWindows({"--class", "tavelin-capture"}).isEmpty(); },
                                 waitLimitMs, pollMs));
            const QPoint middle = (c.from + c.to) / 2;
            xdotool({"mousemove", text(c.from.x()), text(c.from.y()), "mousedown", "1", "mousemove",
                     text(middle.x()), text(middle.y()), "mousemove", text(c.to.x()), text(c.to.y()), "mouseup", "1"});
        }

        ASSERT_TRUE(runUntil([&] { return !editorGeometry().isEmpty(); }, waitLimitMs, pollMs));
        EXPECT_TRUE(c.monitor.contains(editorGeometry()))
            << editorGeometry().x() << "," << editorGeometry().y() << " " << editorGeometry().width() << "x"
            << editorGeometry().height();
        stopProcess(tavelin);
    }
}

}
