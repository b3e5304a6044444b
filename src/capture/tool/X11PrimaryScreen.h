#pragma once

#include <QRect>

#include <optional>
#include <xcb/xcb.h>

// The primary screen as the tool's Qt platform plug-in would see it, read straight from the X
// server: a full-screen capture then needs no Qt start-up, which is most of its time.
namespace X11PrimaryScreen {

struct Screen {
    QRect area; // in the root window's pixels
    double devicePixelRatio = 1;
};

// The screen when it is the whole root window and its scale comes from the desktop's Xft.dpi
// alone; none when working it out needs Qt itself (several monitors, scale settings in the
// environment), or when the server cannot be asked.
std::optional<Screen> read(xcb_connection_t* connection);

}
