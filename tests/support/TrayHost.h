#pragma once

#include "X11Server.h"

#include <QPoint>
#include <QProcess>
#include <QString>

// A system tray (trayer, an XEmbed tray host) on a test X server, so a program's tray icon has
// somewhere to go. Stopped when the object goes away.
class TrayHost {
public:
    explicit TrayHost(const X11Server& server);
    ~TrayHost();

    bool isRunning() const { return !m_panel.isEmpty(); }
    // Whether the tray shows an icon window whose name or class contains `program`.
    bool holdsIconOf(const QString& program) const;
    // The centre of the first icon in the tray, in root coordinates; (-1, -1) when it is empty.
    QPoint firstIconCentre() const;

private:
    const X11Server& m_server;
    QProcess m_process;
    QString m_panel; // window id of the tray's panel
};
