#pragma once

#include <QImage>
#include <QList>
#include <QRect>

class QScreen;

#include <xcb/xcb.h>

// What the tool reads from the X server directly: the root window's pixels and the
// windows on it. Coordinates are the root window's, in device pixels.
namespace X11Desktop {

// Whether an X display can be reached at all; checked before Qt starts, which would abort.
bool isReachable();

// The pixels of `area` of the root window as they are now, windows included; a null image
// when they cannot be read or have a pixel layout this tool does not know.
QImage grab(xcb_connection_t* connection, const QRect& area);

// The size of the root window.
QRect rootRect(xcb_connection_t* connection);

// The part of the root window that `screen` shows: the RandR monitor in its place, since Qt
// keeps a screen's top-left corner in device pixels but rounds its scaled size (at 1.5× a
// 2560-pixel screen would come back 2561 wide, a column of the next one with it).
QRect screenArea(xcb_connection_t* connection, const QScreen* screen);

// The outer frames (decorations included, the invisible shadow margins of windows that draw
// their own not) of the viewable top-level windows, topmost first: from the window manager's
// client list, or the root window's children when no window manager keeps one. The desktop's
// own window (its wallpaper and icons) is left out: a click there takes the screen.
QList<QRect> windowFrames(xcb_connection_t* connection);

// Sends the keyboard to `window`; false while another client holds it, for example the one
// whose hot key started this tool, until that key is released.
bool grabKeyboard(xcb_connection_t* connection, xcb_window_t window);

}
