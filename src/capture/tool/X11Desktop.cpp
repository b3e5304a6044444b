/*
 * Talks to the X server over xcb to read root-window pixels, work out monitor and window
 * rectangles, and take the keyboard. A pixel read first maps the root visual to a QImage format,
 * then tries shared memory, then the socket, and hands back RGB32 or a null image. The window list
 * goes through atoms and root properties to a batch of per-window requests, whose replies are
 * turned into frames. No state is kept between calls: the caller supplies the connection, except
 * to the reachability check, which opens and closes its own. Failures come back as null, empty or
 * false values.
 */
#include "X11Desktop.h"

#include "X11SharedMemory.h"
#include "XcbReply.h"

#include <QScreen>
#include <xcb/randr.h>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace X11Desktop {
namespace {

xcb_screen_t* defaultScreen(xcb_connection_t* connection)
{
    // This takes the first root in the setup data, whatever screen number the display string
    // names. The pointer leads into memory owned by the connection, so it must not be freed or
    // used after disconnecting.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// Searches every depth's visuals, since the root holds just the visual's id while the colour masks
// sit in the visual's own record. Null when no visual has that id.
xcb_visualtype_t* rootVisual(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = defaultScreen(connection);
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

// Depth counts the meaningful bits, not the storage: a depth of 24 is commonly kept in 32 bits per
// pixel. An unlisted depth gives 0, which fails the test for 32 in rootFormat.
int bitsPerPixel(xcb_connection_t* connection, uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// The QImage format whose 32-bit words match the server's pixels, or Invalid.
QImage::Format rootFormat(xcb_connection_t* connection, uint8_t depth)
{
    const xcb_visualtype_t* visual = rootVisual(connection);
    // True when both sides are little-endian or both big-endian. An MSB-first server read on a
    // little-endian machine gives false == true, so false, and its words would need swapping.
    const bool hostOrder = (xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST)
        == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
    if (!visual || !hostOrder || bitsPerPixel(connection, depth) != 32)
        return QImage::Format_Invalid;
    if (visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff)
        return QImage::Format_RGB32;
    // Ten bits per channel instead of eight; grab() reduces such an image to RGB32 at the end.
    if (visual->red_mask == 0x3ff00000 && visual->green_mask == 0xffc00 && visual->blue_mask == 0x3ff)
        return QImage::Format_RGB30;
    return QImage::Format_Invalid;
}

// The pixels through the X socket, for servers that share no memory with this tool.
QImage grabThroughSocket(xcb_connection_t* connection, const QRect& area, QImage::Format format)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, defaultScreen(connection)->root,
                      int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                      uint16_t(area.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    // The image built below trusts its size and stride without checking them, so a short reply has
    // to be refused here. An area of 1920 by 1080 needs 8294400 bytes.
    if (xcb_get_image_data_length(reply) < area.width() * area.height() * 4) {
        std::free(reply);
        return {};
    }
    // The reply's pixel data becomes the image's, without a copy.
    return QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, format,
                  [](void* data) { std::free(data); }, reply);
}

// Made when no client has named it yet, so that asking for a property by it is never an error.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr));
    // Callers treat the none atom as "no such name": property32 and hasAtom test for it before
    // using it.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Up to `count` 32-bit items of a window property.
QList<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                           xcb_atom_t type, uint32_t count)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, name, type, 0, count), nullptr));
    // A property the window lacks is answered with format 0, not with an error, so the format test
    // covers absence too.
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes while `count` was in 32-bit items, hence the division.
    return QList<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

// The four numbers of a frame-extents property, if it holds them.
std::optional<std::array<uint32_t, 4>> fourSides(xcb_get_property_reply_t* reply)
{
    // Sixteen bytes are exactly four 32-bit items; a shorter property would make the copy below
    // read past its end.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) != 16)
        return std::nullopt;
    std::array<uint32_t, 4> sides;
    std::memcpy(sides.data(), xcb_get_property_value(reply), sizeof sides);
    return sides;
}

bool hasAtom(xcb_get_property_reply_t* reply, xcb_atom_t wanted)
{
    // Without the test for the none atom, a failed name lookup could match a zero entry in the
    // list.
    if (!reply || reply->format != 32 || wanted == XCB_ATOM_NONE)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// Top-level windows, bottom first.
QList<uint32_t> stackedWindows(xcb_connection_t* connection, xcb_window_t root)
{
    // The stacking list is tried first because its order tells which window covers which; the
    // first list that is not empty wins.
    for (const char* list : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        QList<uint32_t> windows = property32(connection, root, atom(connection, list), XCB_ATOM_WINDOW, 65536);
        if (!windows.isEmpty())
            return windows;
    }
    // The server lists the root's children from bottom to top, so this fallback keeps the promised
    // order.
    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return QList<uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

}

bool isReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error state is what tells, and the
    // disconnect is needed either way.
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

QRect rootRect(xcb_connection_t* connection)
{
    // These sizes come from the setup data received on connecting, so a later change of the root's
    // size does not show on the same connection.
    const xcb_screen_t* screen = defaultScreen(connection);
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

QRect screenArea(xcb_connection_t* connection, const QScreen* screen)
{
    const QRect logical = screen->geometry();
    const QSize scaled = (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize();
    // Stays the answer when RandR does not reply or no active monitor starts at this corner.
    QRect area(logical.topLeft(), scaled);
    const xcb_window_t root = defaultScreen(connection)->root;
    const auto monitors = owned(xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, true), nullptr));
    if (!monitors)
        return area;
    // Of the monitors in the screen's place (clones share one), the one nearest its size.
    int nearest = std::numeric_limits<int>::max();
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const QRect monitor(it.data->x, it.data->y, it.data->width, it.data->height);
        // A logical 1707 by 960 at 1.5 scales to 2561 by 1440, so a 2560 by 1440 monitor differs
        // by 1, while a 1920 by 1080 clone at the same corner differs by 641 + 360 = 1001 and
        // loses.
        const int difference = std::abs(monitor.width() - scaled.width()) + std::abs(monitor.height() - scaled.height());
        if (monitor.topLeft() == logical.topLeft() && difference < nearest) {
            nearest = difference;
            area = monitor;
        }
    }
    return area;
}

QImage grab(xcb_connection_t* connection, const QRect& area)
{
    if (area.isEmpty())
        return {};
    const xcb_screen_t* screen = defaultScreen(connection);
    const QImage::Format format = rootFormat(connection, screen->root_depth);
    if (format == QImage::Format_Invalid)
        return {};
    // A null image here means that shared memory did not work, not that the screen is unreadable,
    // so the slower way still gets its turn.
    QImage image = X11SharedMemory::grab(connection, screen->root, area, format);
    if (image.isNull())
        image = grabThroughSocket(connection, area, format);
    // Callers get one pixel format whatever the server's depth; a null image passes through
    // unchanged.
    return format == QImage::Format_RGB32 || image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QList<QRect> windowFrames(xcb_connection_t* connection)
{
    const xcb_window_t root = defaultScreen(connection)->root;
    const xcb_atom_t frameExtents = atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t shadowExtents = atom(connection, "_GTK_FRAME_EXTENTS");
    const xcb_atom_t windowType = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const QList<uint32_t> windows = stackedWindows(connection, root);

    // Every question goes out before the first answer is awaited: one round trip in all.
    struct Questions {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t extents;
        xcb_get_property_cookie_t shadow;
        xcb_get_property_cookie_t types;
    };
    QList<Questions> questions;
    questions.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        // Offset 0,0 translated to the root gives the window's position on screen even when a
        // window manager has put it inside a frame window, where its own geometry is relative to
        // that parent.
        questions.append({xcb_get_window_attributes(connection, window),
                          xcb_get_geometry(connection, window),
                          xcb_translate_coordinates(connection, window, root, 0, 0),
                          xcb_get_property(connection, false, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4),
                          xcb_get_property(connection, false, window, shadowExtents, XCB_ATOM_CARDINAL, 0, 4),
                          xcb_get_property(connection, false, window, windowType, XCB_ATOM_ATOM, 0, 16)});
    }

    QList<QRect> frames;
    // The list runs bottom first and the result topmost first, so it is walked backwards.
    for (qsizetype i = questions.size() - 1; i >= 0; --i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(connection, questions[i].attributes, nullptr));
        const auto geometry = owned(xcb_get_geometry_reply(connection, questions[i].geometry, nullptr));
        const auto origin = owned(xcb_translate_coordinates_reply(connection, questions[i].origin, nullptr));
        const auto extents = owned(xcb_get_property_reply(connection, questions[i].extents, nullptr));
        const auto shadow = owned(xcb_get_property_reply(connection, questions[i].shadow, nullptr));
        const auto types = owned(xcb_get_property_reply(connection, questions[i].types, nullptr));
        // The six replies are collected before this test, so a skipped window leaves none queued
        // on the connection. A window closed since it was listed yields null replies and drops out
        // here; override-redirect windows are typically menus and tooltips.
        if (!attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->override_redirect || hasAtom(types.get(), desktopType))
            continue;
        const int border = geometry->border_width;
        // The translated origin lies inside the border, and width and height exclude it. With a
        // border of 1, a 300 by 200 window at 100,200 becomes 302 by 202 at 99,199.
        QRect frame(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                    geometry->height + 2 * border);
        // Left, right, top, bottom: the window manager's frame around the window, and the
        // shadow a window that draws its own frame keeps inside it.
        if (const auto sides = fourSides(extents.get()))
            frame.adjust(-int((*sides)[0]), -int((*sides)[2]), int((*sides)[1]), int((*sides)[3]));
        // The property's order is left, right, top, bottom but adjust() takes left, top, right,
        // bottom, hence indices 0, 2, 1, 3. Shadows of 26, 26, 23, 29 shrink an 852 by 652 frame
        // to 800 by 600.
        if (const auto sides = fourSides(shadow.get()))
            frame.adjust(int((*sides)[0]), int((*sides)[2]), -int((*sides)[1]), -int((*sides)[3]));
        // Margins larger than the window would leave an empty or inverted rectangle, which is
        // dropped.
        if (!frame.isEmpty())
            frames.append(frame);
    }
    return frames;
}

bool grabKeyboard(xcb_connection_t* connection, xcb_window_t window)
{
    // Asynchronous modes keep keyboard and pointer events flowing during the grab instead of
    // freezing them. A window that is not yet viewable is refused as well, so it has to be mapped
    // before this can succeed.
    const auto reply = owned(xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, true, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

}
