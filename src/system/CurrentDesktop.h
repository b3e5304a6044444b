#pragma once

// The desktop the session says it is (XDG_CURRENT_DESKTOP, a colon-separated list of names),
// for what differs between desktops beyond what their protocols tell.
namespace CurrentDesktop {

// Whether the session is KDE Plasma's.
bool isPlasma();

}
