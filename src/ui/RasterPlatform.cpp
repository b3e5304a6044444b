#include "RasterPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <wayland-client.h>

namespace RasterPlatform {

namespace {

void forgotten(void*, wl_registry*, uint32_t) {}

void announced(void* framesFound, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool*>(framesFound) = true;
}

// Whether the session's compositor offers to draw the frames of its clients' windows
// (xdg-decoration: KDE Plasma, sway and their kin; not GNOME).
bool compositorDrawsFrames()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool framesFound = false;
    static const wl_registry_listener listener {&announced, &forgotten};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &framesFound);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && framesFound;
}

bool mayBeWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && (platform.isEmpty() || platform.startsWith("wayland"));
}

void keepQtFramesAndGlOut()
{
    // Asked first, this makes Qt never look for a buffer integration to frame a window; and
    // naming none leaves every other way to one empty.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
}

}

void chooseForFramelessWindows()
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    keepQtFramesAndGlOut();
}

void chooseForFramedWindows()
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (mayBeWayland() && compositorDrawsFrames())
        keepQtFramesAndGlOut();
}

}
