/*
 * Acts as a plain X client on a test display: it paints the root, opens windows, sets properties,
 * reads pixels and grabs the keyboard. XCB only queues requests, so the methods that change
 * something for a test end by asking for the input focus and discarding the answer. The server
 * handles a client's requests in order, so that reply means the earlier ones are done and other
 * clients can see their effect. Replies are allocated by XCB and freed here.
 */
#include "X11Client.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>

X11Client::X11Client(const QString& display)
{
    // XCB returns an object even when connecting fails, so the destructor can disconnect it in
    // either case. The screen is looked up only on a working connection, and the other methods
    // rely on it.
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (!xcb_connection_has_error(m_connection))
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

X11Client::~X11Client()
{
    xcb_disconnect(m_connection);
}

void X11Client::putImage(xcb_drawable_t drawable, const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    xcb_gcontext_t gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, gc, drawable, 0, nullptr);
    // In strips, each well inside the smallest request size a server must accept.
    const int rowsPerStrip = qMax(1, 200000 / int(pixels.bytesPerLine()));
    // A picture 1920 wide has 7680 bytes a row, so 26 rows or 199680 bytes go in a strip; at 1080
    // rows the 42nd and last strip has 14.
    for (int y = 0; y < pixels.height(); y += rowsPerStrip) {
        const int rows = qMin(rowsPerStrip, pixels.height() - y);
        // The depth is fixed at 24, so the drawable must have that depth; RGB32 rows are 4 bytes a
        // pixel with no padding, as the length assumes.
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, uint16_t(pixels.width()),
                      uint16_t(rows), 0, int16_t(y), 0, 24, uint32_t(rows * pixels.bytesPerLine()),
                      pixels.constScanLine(y));
    }
    xcb_free_gc(m_connection, gc);
}

void X11Client::setRootPicture(const QImage& picture)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, m_screen->root_depth, pixmap, m_screen->root,
                      uint16_t(picture.width()), uint16_t(picture.height()));
    putImage(pixmap, picture);
    const uint32_t background = pixmap;
    xcb_change_window_attributes(m_connection, m_screen->root, XCB_CW_BACK_PIXMAP, &background);
    // A new background is not painted by itself; a width and height of 0 clear the whole window
    // and so show it.
    xcb_clear_area(m_connection, false, m_screen->root, 0, 0, 0, 0);
    // The server keeps the pixmap alive for as long as the root uses it as background, so this
    // only gives up the id.
    xcb_free_pixmap(m_connection, pixmap);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

xcb_window_t X11Client::openWindow(const QRect& geometry, const QColor& colour, const QString& title)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The alpha byte is masked off: 0xff112233 becomes 0x112233.
    const uint32_t values[] = {colour.rgb() & 0xffffffu};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.constData());
    // Placed as asked: a window manager would otherwise choose the place itself.
    enum { userPosition = 1, userSize = 2 };
    // Flags first, then x, y, width and height; the remaining words of the 18 stay zero, and the
    // flags tell the window manager to ignore them.
    uint32_t sizeHints[18] = {userPosition | userSize, uint32_t(geometry.x()), uint32_t(geometry.y()),
                              uint32_t(geometry.width()), uint32_t(geometry.height())};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
    // Mapped last, because a window manager reads the title and size hints when the window asks to
    // be mapped.
    xcb_map_window(m_connection, window);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return window;
}

// Creates the atom if the server does not have it yet; XCB_ATOM_NONE comes back only when there is
// no reply. Each call is a round trip.
xcb_atom_t X11Client::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

void X11Client::setProperty(xcb_window_t window, const char* name, const char* type, const QList<uint32_t>& values)
{
    // With format 32 the length counts values, not bytes.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 32,
                        uint32_t(values.size()), values.constData());
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

QRgb X11Client::pixel(const QPoint& at) const
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, int16_t(at.x()),
                      int16_t(at.y()), 1, 1, ~0u),
        nullptr);
    // 0 marks a failed read, such as a point outside the root; a pixel that was read has alpha ff,
    // so even black is 0xff000000.
    if (!reply)
        return 0;
    quint32 value = 0;
    std::memcpy(&value, xcb_get_image_data(reply), sizeof value);
    free(reply);
    // The top byte of a 24-bit pixel carries no colour, so it is set to opaque to compare equal
    // with QRgb values.
    return value | 0xff000000u;
}

bool X11Client::grabKeyboard()
{
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        m_connection,
        xcb_grab_keyboard(m_connection, false, m_screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr);
    // False as well when another client already holds the keyboard. A grab lasts until
    // releaseKeyboard() or the end of the connection.
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    return grabbed;
}

void X11Client::releaseKeyboard()
{
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// Polls the window manager's list of clients for up to about 5 s: 250 tries, 20 ms apart.
bool X11Client::waitUntilManaged(xcb_window_t window)
{
    const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
    for (int attempt = 1; attempt <= 250; ++attempt) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, false, m_screen->root, clientList, XCB_ATOM_WINDOW, 0, 65536),
            nullptr);
        bool managed = false;
        // A property that does not exist has format 0, so before a window manager has written the
        // list this is just another miss.
        if (reply && reply->format == 32) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            // The length is in bytes and each window id takes 4.
            const int count = xcb_get_property_value_length(reply) / 4;
            managed = std::find(windows, windows + count, window) != windows + count;
        }
        free(reply);
        if (managed)
            return true;
        // About every half second the window is mapped again, since a window manager that started
        // after the first mapping gets a new request this way.
        if (attempt % 25 == 0) {
            xcb_unmap_window(m_connection, window);
            xcb_map_window(m_connection, window);
            // Nothing here waits for a reply, so without the flush both requests would stay queued
            // through the pause.
            xcb_flush(m_connection);
        }
        QThread::msleep(20);
    }
    return false;
}
