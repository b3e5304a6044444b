#pragma once

#include <QString>
#include <chrono>

// A notice through the desktop's notification service (org.freedesktop.Notifications), for
// Wayland desktops that give a client no way to place a surface of its own clear of their
// panels (GNOME, KDE Plasma). The desktop draws and places it and it takes no focus; a newer
// notice replaces the last one.
namespace DesktopNotice {

void show(const QString& title, const QString& detail, std::chrono::milliseconds lifetime);

}
