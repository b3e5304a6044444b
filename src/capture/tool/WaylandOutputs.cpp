/*
 * Asks the compositor for its outputs over a short-lived connection and returns them as plain
 * geometry. Binding happens in the registry listener during the first round trip; the layout
 * objects are requested after it, and the next two round trips let the listeners fill in each
 * Output. read() then picks the names, copies the geometry out and tears everything down. The
 * callbacks run only inside the round trips, on the caller's thread, and write through the pointer
 * registered with them.
 */
#include "WaylandOutputs.h"

#include "system/WaylandDisplay.h"
#include "xdg-output-unstable-v1-client.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <wayland-client.h>

namespace WaylandOutputs {
namespace {

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    OutputGeometry geometry;
    // The two names come in separate events, so both are kept until read() chooses between them.
    QString wlName;
    QString xdgName;
};

struct Outputs {
    zxdg_output_manager_v1* manager = nullptr;
    std::list<Output> outputs; // the listeners keep pointers into it
};

// Does nothing but must exist: libwayland aborts when an event arrives whose listener entry is
// null. The same goes for the other empty handlers.
void placed(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}

void moded(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    // An output may list several modes; only the one in use counts.
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Output*>(data)->geometry.mode = QSize(width, height);
}

void outputDone(void*, wl_output*) {}

void scaled(void* data, wl_output*, int32_t factor)
{
    // Kept at 1 or more, since window sizes are divided by it.
    static_cast<Output*>(data)->geometry.scale = std::max(1, factor);
}

void outputNamed(void* data, wl_output*, const char* name)
{
    static_cast<Output*>(data)->wlName = QString::fromUtf8(name);
}

void outputDescribed(void*, wl_output*, const char*) {}

void positioned(void* data, zxdg_output_v1*, int32_t x, int32_t y)
{
    static_cast<Output*>(data)->geometry.logical.moveTopLeft(QPoint(x, y));
}

void sized(void* data, zxdg_output_v1*, int32_t width, int32_t height)
{
    static_cast<Output*>(data)->geometry.logical.setSize(QSize(width, height));
}

void xdgDone(void*, zxdg_output_v1*) {}

void xdgNamed(void* data, zxdg_output_v1*, const char* name)
{
    static_cast<Output*>(data)->xdgName = QString::fromUtf8(name);
}

void xdgDescribed(void*, zxdg_output_v1*, const char*) {}

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* outputs = static_cast<Outputs*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        static const wl_output_listener listener {&placed, &moded, &outputDone, &scaled, &outputNamed, &outputDescribed};
        Output& output = outputs->outputs.emplace_back();
        // Capped at version 4, the last whose events this listener has entries for; a newer one
        // could send events beyond its end.
        output.output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
        // The address stays good while more outputs are added, as list elements do not move.
        wl_output_add_listener(output.output, &listener, &output);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
        outputs->manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
    }
}

void forgotten(void*, wl_registry*, uint32_t) {}

}

QList<OutputGeometry> read()
{
    // Without a name, libwayland would try "wayland-0" of whatever session this is.
    if (!WaylandDisplay::isNamed())
        return {};
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    // Declared out here because the listeners write to it until the connection is closed.
    Outputs outputs;
    static const wl_registry_listener registryListener {&announced, &forgotten};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &outputs);
    QList<OutputGeometry> found;
    // The globals, then each output's description and its place in the layout.
    if (wl_display_roundtrip(display) >= 0 && outputs.manager) {
        static const zxdg_output_v1_listener xdgListener {&positioned, &sized, &xdgDone, &xdgNamed, &xdgDescribed};
        // Done only now, not while the globals are announced, because the manager may be announced
        // after some of the outputs.
        for (Output& output : outputs.outputs) {
            output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputs.manager, output.output);
            zxdg_output_v1_add_listener(output.xdgOutput, &xdgListener, &output);
        }
        // Nothing is added unless both round trips succeed, so the caller gets an empty list
        // rather than half-filled outputs and can turn to another source.
        if (wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0)
            for (Output& output : outputs.outputs) {
                // Qt names a screen as wl_output does, or else as xdg-output does.
                output.geometry.name = output.wlName.isEmpty() ? output.xdgName : output.wlName;
                found.append(output.geometry);
            }
    }
    // Runs after failures too. Objects go before the manager, the registry and last the
    // connection, which they all belong to.
    for (Output& output : outputs.outputs) {
        if (output.xdgOutput)
            zxdg_output_v1_destroy(output.xdgOutput);
        // The release request exists from version 3 on and tells the compositor; before that only
        // our side can be freed.
        if (wl_output_get_version(output.output) >= 3)
            wl_output_release(output.output);
        else
            wl_output_destroy(output.output);
    }
    if (outputs.manager)
        zxdg_output_manager_v1_destroy(outputs.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
}

}
