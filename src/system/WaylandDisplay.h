#pragma once

// The Wayland compositor the session names, checked before Qt starts, which would abort
// without one.
namespace WaylandDisplay {

// Whether WAYLAND_DISPLAY is set at all: then the screen is the compositor's to give.
bool isNamed();
// Whether its socket (a path, or a name in $XDG_RUNTIME_DIR) takes a connection.
bool isReachable();

}
