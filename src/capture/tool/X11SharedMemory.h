#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

// Reading the root window through the MIT-SHM extension: the server copies the pixels straight
// into memory it shares with this tool, instead of pushing them through the socket (59 MB for a
// 5K screen).
namespace X11SharedMemory {

// The pixels of `area` of `root` in `format`, whose 32-bit words match the server's; a null
// image when the extension is missing or unusable here (a server on another machine or in
// another IPC namespace), so that the caller reads them the ordinary way.
QImage grab(xcb_connection_t* connection, xcb_window_t root, const QRect& area, QImage::Format format);

}
