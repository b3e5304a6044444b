#include "X11SharedMemory.h"

#include "XcbReply.h"
#include "system/HugePages.h"

#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace X11SharedMemory {
namespace {

// The screen is read in strips of about this size through a small segment used over and over:
// the first touch of each page of fresh shared memory costs a fault in the server and another
// here, which for a whole 5K screen took longer than the copying.
constexpr std::size_t stripBytes = std::size_t(512) << 10;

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

private:
    int m_id = -1;
    void* m_address = nullptr;
};

}

QImage grab(xcb_connection_t* connection, xcb_window_t root, const QRect& area, QImage::Format format)
{
    if (area.isEmpty() || !isPresent(connection))
        return {};
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    const int stripRows = int(std::clamp<std::size_t>(stripBytes / rowBytes, 1, std::size_t(area.height())));
    const std::size_t stripSize = rowBytes * std::size_t(stripRows);
    Segment segment(2 * stripSize);
    if (!segment.address())
        return {};
    const xcb_shm_seg_t serverSide = xcb_generate_id(connection);
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_shm_attach_checked(connection, serverSide, uint32_t(segment.id()), false))) {
        std::free(error);
        return {};
    }
    QImage image = HugePages::newImage(area.size(), format);
    if (image.isNull() || std::size_t(image.bytesPerLine()) != rowBytes) {
        xcb_shm_detach(connection, serverSide);
        return {};
    }
    // The server fills one half of the segment while the other half is copied out.
    const int strips = (area.height() + stripRows - 1) / stripRows;
    const auto rowsOf = [&](int strip) { return std::min(stripRows, area.height() - strip * stripRows); };
    const auto ask = [&](int strip) {
        return xcb_shm_get_image(connection, root, int16_t(area.x()), int16_t(area.y() + strip * stripRows),
                                 uint16_t(area.width()), uint16_t(rowsOf(strip)), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                 serverSide, uint32_t(std::size_t(strip % 2) * stripSize));
    };
    std::array<xcb_shm_get_image_cookie_t, 2> asked{};
    for (int strip = 0; strip < std::min(strips, 2); ++strip)
        asked[std::size_t(strip)] = ask(strip);
    bool complete = true;
    for (int strip = 0; strip < strips; ++strip) {
        const auto reply = owned(xcb_shm_get_image_reply(connection, asked[std::size_t(strip % 2)], nullptr));
        const std::size_t bytes = rowBytes * std::size_t(rowsOf(strip));
        // A failed strip still has its reply awaited, so that none is left behind.
        complete = complete && reply && reply->size >= bytes;
        if (complete)
            std::memcpy(image.scanLine(strip * stripRows),
                        static_cast<const uchar*>(segment.address()) + std::size_t(strip % 2) * stripSize, bytes);
        if (strip + 2 < strips)
            asked[std::size_t(strip % 2)] = ask(strip + 2);
    }
    xcb_shm_detach(connection, serverSide);
    xcb_flush(connection);
    return complete ? image : QImage();
}

}
