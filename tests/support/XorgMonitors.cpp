/*
 * Brings up Xorg from a configuration written to a temporary folder, and arranges its outputs as
 * monitors by running xrandr and xprop. The constructor registers each mode of the table on the
 * outputs in use; lay() then picks modes by the same generated names, so a size outside the table
 * has no mode to pick. What xrandr reports back through monitors(), not its exit status, decides
 * whether a layout took.
 */
#include "XorgMonitors.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The virtual size bounds the root window lay() can ask for: 7680×2160 holds two 3840×2160
// monitors side by side, or four of 1920×1080.
const char* const configuration = R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
    Option "AllowMouseOpenFail" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 512000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 7680 2160
    EndSubSection
EndSection
)";

// Of the driver's sixteen outputs, as many as a test lays out monitors on.
constexpr int outputs = 4;

struct Mode {
    QSize size;
    QStringList timing; // pixel clock, horizontal and vertical timings, sync polarities
};
// The standard CVT reduced-blanking timings of the sizes monitors commonly have.
const Mode modes[] = {
    {{1920, 1080}, {"148.50", "1920", "2008", "2052", "2200", "1080", "1084", "1089", "1125", "+hsync", "+vsync"}},
    {{2560, 1440}, {"241.50", "2560", "2608", "2640", "2720", "1440", "1443", "1448", "1481", "+hsync", "-vsync"}},
    {{3840, 2160}, {"533.25", "3840", "3888", "3920", "4000", "2160", "2163", "2168", "2222", "+hsync", "-vsync"}},
};

// Creating a mode, adding it to an output and choosing it in lay() must agree on this name:
// 1920×1080 gives "M1920x1080".
QString modeName(const QSize& size)
{
    return QStringLiteral("M%1x%2").arg(size.width()).arg(size.height());
}

QString output(int index)
{
    return QStringLiteral("DUMMY%1").arg(index);
}

}

XorgMonitors::XorgMonitors()
{
    if (!m_folder.isValid())
        return;
    QFile config(m_folder.filePath("xorg.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration) < 0)
        return;
    // Closing writes out the buffered text, which Xorg reads as soon as it starts.
    config.close();
    start("Xorg", {"-config", config.fileName(), "-logfile", m_folder.filePath("Xorg.log"), "-noreset", "-nolisten",
                   "tcp", "-novtswitch"});
    if (!isRunning())
        return;
    for (const Mode& mode : modes) {
        run("xrandr", QStringList{"--newmode", modeName(mode.size)} + mode.timing);
        for (int i = 0; i < outputs; ++i)
            run("xrandr", {"--addmode", output(i), modeName(mode.size)});
    }
}

bool XorgMonitors::lay(const QList<Monitor>& monitors)
{
    QRect bounds;
    QStringList arguments;
    // Covers the outputs lit by the previous layout too: going from three monitors to one gives
    // DUMMY0 a mode and turns DUMMY1 and DUMMY2 off.
    for (int i = 0; i < std::max(m_lit, int(monitors.size())); ++i) {
        arguments << "--output" << output(i);
        if (i >= monitors.size()) {
            arguments << "--off";
            continue;
        }
        const QRect& area = monitors[i].area;
        arguments << "--mode" << modeName(area.size()) << "--pos"
                  << QStringLiteral("%1x%2").arg(area.x()).arg(area.y());
        if (monitors[i].isPrimary)
            arguments << "--primary";
        bounds |= area;
    }
    // QRect::right() is x + width - 1, hence the 1 added back: two monitors 1920 wide, at x 0 and
    // 1920, have right() 3839 and need a width of 3840.
    arguments << "--fb" << QStringLiteral("%1x%2").arg(bounds.right() + 1).arg(bounds.bottom() + 1);
    run("xrandr", arguments);
    m_lit = int(monitors.size());
    QList<QRect> expected;
    for (const Monitor& monitor : monitors)
        expected << monitor.area;
    QList<QRect> found = this->monitors();
    // RandR puts the primary first, wherever it stands, so both lists are sorted by position
    // before they are compared.
    const auto leftFirst = [](const QRect& a, const QRect& b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); };
    std::sort(expected.begin(), expected.end(), leftFirst);
    std::sort(found.begin(), found.end(), leftFirst);
    return found == expected;
}

void XorgMonitors::setDpi(int dpi)
{
    // This replaces the whole property, so other resources held in it go as well.
    if (dpi > 0)
        run("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                      QStringLiteral("Xft.dpi:\t%1\n").arg(dpi)});
    else
        run("xprop", {"-root", "-remove", "RESOURCE_MANAGER"});
}

QList<QRect> XorgMonitors::monitors() const
{
    // " 0: +*DUMMY0 2560/677x1440/381+0+0  DUMMY0"
    static const QRegularExpression line(QStringLiteral(R"(^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))"),
                                         QRegularExpression::MultilineOption);
    QList<QRect> found;
    // The line gives the size before the position and QRect wants the position first: the sample
    // above becomes QRect(0, 0, 2560, 1440).
    for (const auto& match : line.globalMatch(run("xrandr", {"--listmonitors"})))
        found << QRect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                       match.captured(2).toInt());
    return found;
}
