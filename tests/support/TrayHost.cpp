/*
 * Starts a tray and finds its panel window by name; the panel's id then serves both as the sign
 * that the tray is up and as the root of the window tree in which icons are looked for. Each query
 * runs xwininfo again, so it sees the icons of that moment.
 */
#include "TrayHost.h"

#include "StopProcess.h"

#include <QPoint>
#include <QRegularExpression>
#include <QThread>

// Only a reference to the server is kept, so the server must outlive this object.
TrayHost::TrayHost(const X11Server& server) : m_server(server)
{
    m_process.setProcessEnvironment(server.environment());
    m_process.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                               "--transparent", "false", "--tint", "0x303030", "--SetDockType", "true"});
    if (!m_process.waitForStarted(5000))
        return;
    // The panel appears some time after the process starts; 100 tries with 50 ms pauses give it at
    // least 5 s.
    for (int attempt = 0; attempt < 100 && m_panel.isEmpty(); ++attempt) {
        m_panel = server.run("xdotool", {"search", "--name", "^panel$"}).section('\n', 0, 0).trimmed();
        if (m_panel.isEmpty())
            QThread::msleep(50);
    }
}

TrayHost::~TrayHost()
{
    stopProcess(m_process, 3000);
}

bool TrayHost::holdsIconOf(const QString& program) const
{
    return isRunning() && m_server.run("xwininfo", {"-tree", "-id", m_panel}).contains(program, Qt::CaseInsensitive);
}

QPoint TrayHost::firstIconCentre() const
{
    if (!isRunning())
        return {-1, -1};
    // Icon lines read like: 0x600006 "tavelin": ("tavelin" "Tavelin")  22x22+0+0  +1257+1
    static const QRegularExpression iconLine(R"(0x[0-9a-f]+ "[^"]+": \("[^"]*" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))");
    const QString tree = m_server.run("xwininfo", {"-tree", "-id", m_panel});
    const QRegularExpressionMatch match = iconLine.match(tree);
    if (!match.hasMatch())
        return {-1, -1};
    // The line above gives 1257 + 22 / 2 = 1268 and 1 + 22 / 2 = 12.
    return {match.captured(3).toInt() + match.captured(1).toInt() / 2,
            match.captured(4).toInt() + match.captured(2).toInt() / 2};
}
