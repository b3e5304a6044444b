/*
 * Draws one image on a layer-shell surface over a private Wayland connection. create() connects
 * and binds the globals; show() builds a surface, waits for its first configure, then attaches a
 * shared-memory buffer and hands the connection to a socket notifier. From then on the Qt event
 * loop drives readEvents(), which dispatches to configured() and closed(). takeDown() drops the
 * surface, its role and the buffer but keeps the connection, so show() can be called again.
 */
#include "ui/BottomLayerPicture.h"

#include "system/WaylandDisplay.h"
#include "wlr-layer-shell-unstable-v1-client.h"

#include <QSocketNotifier>
#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// libwayland aborts on an event whose listener entry is null, so removed globals need a handler
// even though nothing is done with them.
void forgotten(void*, wl_registry*, uint32_t) {}

}

std::unique_ptr<BottomLayerPicture> BottomLayerPicture::create()
{
    // Without a name, libwayland would try "wayland-0" of whatever session this is.
    if (!WaylandDisplay::isNamed())
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    // From here on each early return lets the destructor release whatever has been bound and close
    // the connection.
    std::unique_ptr<BottomLayerPicture> picture(new BottomLayerPicture(display));
    static const wl_registry_listener registryListener {&BottomLayerPicture::announced, &forgotten};
    picture->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(picture->m_registry, &registryListener, picture.get());
    // The roundtrip returns only after the registry has announced its globals, so announced() has
    // filled the members by the time they are tested.
    if (wl_display_roundtrip(display) < 0 || !picture->m_compositor || !picture->m_shm || !picture->m_layerShell)
        return nullptr;
    return picture;
}

BottomLayerPicture::BottomLayerPicture(wl_display* display)
    : m_display(display)
{
}

BottomLayerPicture::~BottomLayerPicture()
{
    // The notifier watches the display's descriptor and must go before the display is closed; the
    // Wayland objects, too, must be destroyed while the connection still exists.
    m_events.reset();
    takeDown();
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

void BottomLayerPicture::announced(void* self, wl_registry* registry, uint32_t name, const char* interface,
                                   uint32_t version)
{
    auto* picture = static_cast<BottomLayerPicture*>(self);
    // Version 3 is the first whose surfaces accept wl_surface_set_buffer_scale, which show()
    // calls; an older compositor leaves m_compositor null and create() fails.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 3)
        picture->m_compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 3));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        picture->m_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        picture->m_layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}

bool BottomLayerPicture::show(const QImage& picture, int distanceAboveBottom)
{
    takeDown();
    // The surface is measured in logical units, the buffer in pixels: a 600 by 120 image with
    // ratio 2 gives scale 2 and a 300 by 60 surface.
    const int scale = qRound(picture.devicePixelRatio());
    const QSize size = picture.size() / scale;
    m_surface = wl_compositor_create_surface(m_compositor);
    m_layerSurface = zwlr_layer_shell_v1_get_layer_surface(m_layerShell, m_surface, nullptr,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tavelin-notice");
    static const zwlr_layer_surface_v1_listener surfaceListener {&BottomLayerPicture::configured,
                                                                 &BottomLayerPicture::closed};
    zwlr_layer_surface_v1_add_listener(m_layerSurface, &surfaceListener, this);
    zwlr_layer_surface_v1_set_size(m_layerSurface, uint32_t(size.width()), uint32_t(size.height()));
    zwlr_layer_surface_v1_set_anchor(m_layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    zwlr_layer_surface_v1_set_margin(m_layerSurface, 0, 0, distanceAboveBottom, 0);
    // An empty input region: clicks reach whatever lies below.
    wl_region* nowhere = wl_compositor_create_region(m_compositor);
    wl_surface_set_input_region(m_surface, nowhere);
    wl_region_destroy(nowhere);
    // This commit carries no buffer; it submits the size, anchor and margin and asks the
    // compositor for the first configure.
    wl_surface_commit(m_surface);
    // The first configure comes before anything may be drawn.
    if (wl_display_roundtrip(m_display) < 0 || !m_isConfigured) {
        takeDown();
        return false;
    }
    m_buffer = buffer(picture);
    if (!m_buffer) {
        takeDown();
        return false;
    }
    wl_surface_set_buffer_scale(m_surface, scale);
    wl_surface_attach(m_surface, m_buffer, 0, 0);
    wl_surface_damage(m_surface, 0, 0, size.width(), size.height());
    wl_surface_commit(m_surface);
    if (wl_display_flush(m_display) < 0) {
        takeDown();
        return false;
    }
    // Later configures and a close from the compositor arrive while the picture is up.
    m_events = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    // The notifier is also the connection's context, so deleting it ends the calls into this
    // object.
    QObject::connect(m_events.get(), &QSocketNotifier::activated, m_events.get(), [this] { readEvents(); });
    return true;
}

void BottomLayerPicture::configured(void* self, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t, uint32_t)
{
    auto* picture = static_cast<BottomLayerPicture*>(self);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    // An acknowledgement takes effect with the next commit. After the first configure show()
    // commits with the buffer attached; later ones have to commit here.
    if (picture->m_isConfigured && picture->m_surface)
        wl_surface_commit(picture->m_surface);
    picture->m_isConfigured = true;
}

void BottomLayerPicture::closed(void* self, zwlr_layer_surface_v1*)
{
    static_cast<BottomLayerPicture*>(self)->takeDown();
}

void BottomLayerPicture::readEvents()
{
    // Dispatch would block with nothing to read, so this runs only when the notifier reports data.
    if (wl_display_dispatch(m_display) < 0) {
        // A broken connection can keep its descriptor readable, and the notifier would fire
        // without end. It is disabled, not deleted, because its own signal is still running.
        m_events->setEnabled(false);
        return;
    }
    // Sends the acknowledgements and commits the handlers have just queued.
    wl_display_flush(m_display);
}

wl_buffer* BottomLayerPicture::buffer(const QImage& picture)
{
    // The compositor reads premultiplied ARGB in native byte order, which is Qt's layout too.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Four bytes a pixel: 600 pixels make a stride of 2400, and 120 rows make 288000 bytes.
    const int stride = int(pixels.bytesPerLine());
    const size_t bytes = size_t(stride) * size_t(pixels.height());
    const int fd = ::memfd_create("tavelin-notice", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    wl_buffer* buffer = nullptr;
    if (::ftruncate(fd, off_t(bytes)) == 0) {
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED) {
            std::memcpy(memory, pixels.constBits(), bytes);
            ::munmap(memory, bytes);
            // libwayland duplicates the descriptor to send it, and the buffer keeps the pool's
            // memory alive, so both the descriptor and the pool can be released at once.
            wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, int32_t(bytes));
            buffer = wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride, WL_SHM_FORMAT_ARGB8888);
            wl_shm_pool_destroy(pool);
        }
    }
    ::close(fd);
    return buffer;
}

void BottomLayerPicture::takeDown()
{
    // The layer role goes before the surface it belongs to. m_events is left alone, since closed()
    // can lead here from within the notifier's signal.
    if (m_layerSurface)
        zwlr_layer_surface_v1_destroy(m_layerSurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    m_layerSurface = nullptr;
    m_surface = nullptr;
    m_buffer = nullptr;
    // The next surface must wait for a configure of its own before it may be drawn on.
    m_isConfigured = false;
    wl_display_flush(m_display);
}
