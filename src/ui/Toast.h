#pragma once

#include <QString>
#include <chrono>

// A short notice near the bottom of the primary screen: a title over a dimmer detail line.
// It takes no clicks and no focus, and vanishes by itself; a newer notice replaces it at once.
// A Wayland desktop without a layer shell (GNOME), or whose panels a layer surface would cover
// (KDE Plasma), shows it as one of its own notifications.
namespace Toast {

void show(const QString& title, const QString& detail,
          std::chrono::milliseconds lifetime = std::chrono::milliseconds(2500));

}
