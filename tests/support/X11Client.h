#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

// A test's own connection to an X display: puts known pictures and windows on the screen and
// reads pixels back. What it creates lives as long as the object.
class X11Client {
public:
    explicit X11Client(const QString& display);
    ~X11Client();
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    bool isConnected() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // Shows `picture` (its top-left at the screen's) as the root window's background.
    void setRootPicture(const QImage& picture);
    // Opens a top-level window filled with `colour`; its id.
    xcb_window_t openWindow(const QRect& geometry, const QColor& colour, const QString& title);
    // Sets a window's property of 32-bit items, named by atom names: a window type, say, or
    // the frame extents a window that draws its own frame declares.
    void setProperty(xcb_window_t window, const char* name, const char* type, const QList<uint32_t>& values);
    xcb_atom_t atom(const char* name) const;
    // Waits until the window manager has taken `window` in, mapping it again when a window
    // manager still starting up let it pass; false when that never happens.
    bool waitUntilManaged(xcb_window_t window);
    // Takes the whole keyboard, as a client does while its hot key is held; false when
    // another client has it.
    bool grabKeyboard();
    void releaseKeyboard();
    // The colour of one pixel of the screen as shown, windows included.
    QRgb pixel(const QPoint& at) const;

private:
    void putImage(xcb_drawable_t drawable, const QImage& picture);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
};
