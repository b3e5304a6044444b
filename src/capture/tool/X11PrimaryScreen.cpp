#include "X11PrimaryScreen.h"

#include "XcbReply.h"

#include <QByteArray>
#include <QList>

#include <xcb/randr.h>

namespace X11PrimaryScreen {
namespace {

// Environment variables with which Qt scales or places screens its own way.
bool environmentScalesScreens()
{
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"}) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

// Whether every monitor (lit or not: Qt may count one that is not) and every lit CRTC shows the
// whole root window, so that whichever of them Qt calls primary, its area is the root's.
bool everyOutputShowsTheRoot(xcb_connection_t* connection, xcb_window_t root, const QRect& rootArea)
{
    const auto version = owned(xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
        return false;
    const auto monitors = owned(xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, false), nullptr));
    if (!monitors || xcb_randr_get_monitors_monitors_length(monitors.get()) == 0)
        return false;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        if (QRect(it.data->x, it.data->y, it.data->width, it.data->height) != rootArea)
            return false;
    }
    const auto resources = owned(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    if (!resources)
        return false;
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(resources.get()); ++i) {
        const auto crtc = owned(xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, crtcs[i], resources->config_timestamp), nullptr));
        if (!crtc)
            return false;
        if (crtc->mode != XCB_NONE && QRect(crtc->x, crtc->y, crtc->width, crtc->height) != rootArea)
            return false;
    }
    return true;
}

// The desktop's Xft.dpi resource, 0 when it has none: Qt's logical dots per inch on X11.
int xftDpi(xcb_connection_t* connection, xcb_window_t root)
{
    const auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20),
        nullptr));
    if (!reply)
        return 0;
    const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
    const QByteArray key = "Xft.dpi:";
    for (const QByteArray& line : resources.split('\n')) {
        if (line.startsWith(key))
            return std::max(0, line.mid(key.size()).trimmed().toInt());
    }
    return 0;
}

}

std::optional<Screen> read(xcb_connection_t* connection)
{
    if (environmentScalesScreens())
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRect rootArea(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (!everyOutputShowsTheRoot(connection, screen->root, rootArea))
        return std::nullopt;
    // Qt's unscaled logical resolution on X11.
    constexpr double baseDpi = 96;
    const int dpi = xftDpi(connection, screen->root);
    return Screen{rootArea, dpi > 0 ? dpi / baseDpi : 1.0};
}

}
