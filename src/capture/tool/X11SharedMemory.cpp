#include "X11SharedMemory.h"

#include <xcb/shm.h>

#include <cstdlib>
#include <utility>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace X11SharedMemory {
namespace {

bool isPresent(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    return extension && extension->present;
}

// A segment attached to this process, readable and writable by its user only; gone from the
// system once the last process lets go of it.
class Segment {
public:
    explicit Segment(std::size_t size)
        : m_id(shmget(IPC_PRIVATE, size, IPC_CREAT | 0600))
    {
        if (m_id < 0)
            return;
        void* address = shmat(m_id, nullptr, 0);
        m_address = address == reinterpret_cast<void*>(-1) ? nullptr : address;
    }
    ~Segment()
    {
        if (m_address)
            shmdt(m_address);
        if (m_id >= 0)
            shmctl(m_id, IPC_RMID, nullptr);
    }
    int id() const { return m_id; }
    void* address() const { return m_address; }
    // Hands the attached memory to the caller, who detaches it with shmdt.
    void* release() { return std::exchange(m_address, nullptr); }

private:
    int m_id = -1;
    void* m_address = nullptr;
};

}

QImage grab(xcb_connection_t* connection, xcb_window_t root, const QRect& area, QImage::Format format)
{
    if (area.isEmpty() || !isPresent(connection))
        return {};
    const std::size_t size = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    Segment segment(size);
    if (!segment.address())
        return {};
    const xcb_shm_seg_t serverSide = xcb_generate_id(connection);
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_shm_attach_checked(connection, serverSide, uint32_t(segment.id()), false))) {
        std::free(error);
        return {};
    }
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, root, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                          uint16_t(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, serverSide, 0),
        nullptr);
    xcb_shm_detach(connection, serverSide);
    xcb_flush(connection);
    const bool complete = reply && reply->size >= size;
    std::free(reply);
    if (!complete)
        return {};
    auto* pixels = static_cast<uchar*>(segment.release());
    return QImage(pixels, area.width(), area.height(), area.width() * 4, format,
                  [](void* memory) { shmdt(memory); }, pixels);
}

}
