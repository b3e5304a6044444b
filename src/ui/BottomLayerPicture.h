#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// A picture that a Wayland compositor keeps above every window, centred near the bottom of the
// output it chooses (the one in use) and clear of its panels, taking no clicks and no keys: a
// surface on the overlay layer of the wlr layer shell, over a connection of its own. A client
// cannot place an ordinary window on Wayland; compositors that lack the layer shell (GNOME)
// leave us none of this.
class BottomLayerPicture {
public:
    // None when the session is not Wayland or the compositor has no layer shell.
    static std::unique_ptr<BottomLayerPicture> create();
    ~BottomLayerPicture();
    BottomLayerPicture(const BottomLayerPicture&) = delete;
    BottomLayerPicture& operator=(const BottomLayerPicture&) = delete;

    // Shows `picture` (whose device pixel ratio is a whole number) with its bottom edge
    // `distanceAboveBottom` points above the usable area's bottom. False when the compositor
    // did not take it.
    [[nodiscard]] bool show(const QImage& picture, int distanceAboveBottom);

private:
    explicit BottomLayerPicture(wl_display* display);
    static void announced(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void configured(void* self, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width, uint32_t height);
    static void closed(void* self, zwlr_layer_surface_v1* surface);
    wl_buffer* buffer(const QImage& picture);
    void readEvents();
    void takeDown();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    wl_surface* m_surface = nullptr;
    zwlr_layer_surface_v1* m_layerSurface = nullptr;
    wl_buffer* m_buffer = nullptr;
    bool m_isConfigured = false;
    std::unique_ptr<QSocketNotifier> m_events;
};
