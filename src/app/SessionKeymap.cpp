/*
 * Fetches the keymap by going through the Wayland start-up exchange on a private connection, then
 * closes it. The listeners run inside read's round trips and fill one Connection: the registry
 * gives a seat, the seat's capabilities a keyboard, and the keyboard its keymap. Each step needs
 * the object from the one before, so a missing seat or keyboard leaves the keymap empty.
 */
#include "app/SessionKeymap.h"

#include "system/WaylandDisplay.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace SessionKeymap {
namespace {

struct Connection {
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    QByteArray keymap;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* connection = static_cast<Connection*>(data);
    // The first seat announced is taken and later ones are ignored. Version 1 of the interface
    // already has the capabilities and keymap events.
    if (!connection->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        connection->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void forgotten(void*, wl_registry*, uint32_t) {}

// The descriptor is this client's to close, whatever the format and whether or not the mapping
// worked. The text is copied, so it outlives the mapping.
void keymapGiven(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    auto* connection = static_cast<Connection*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text ends with its terminating zero.
            connection->keymap = QByteArray(static_cast<const char*>(text), qsizetype(::strnlen(static_cast<const char*>(text), size)));
            ::munmap(text, size);
        }
    }
    ::close(fd);
}

// libwayland aborts when an event arrives for a null listener entry, so events of no interest get
// empty functions.
void entered(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void left(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void keyPressed(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void modifiersChanged(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeatGiven(void*, wl_keyboard*, int32_t, int32_t) {}

// Capabilities can be announced more than once; a keyboard already obtained is kept.
void capabilitiesGiven(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto* connection = static_cast<Connection*>(data);
    if (connection->keyboard || !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD))
        return;
    // Static because libwayland stores the pointer to the table, not a copy.
    static const wl_keyboard_listener keyboardListener {&keymapGiven, &entered, &left, &keyPressed,
                                                               &modifiersChanged, &repeatGiven};
    connection->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(connection->keyboard, &keyboardListener, connection);
}

void seatNamed(void*, wl_seat*, const char*) {}

}

QByteArray read()
{
    // Without a name, libwayland would try "wayland-0" of whatever session this is.
    if (!WaylandDisplay::isNamed())
        return {};
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    Connection connection;
    static const wl_registry_listener registryListener {&announced, &forgotten};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &connection);
    // The seat, then its capabilities, then the keyboard's keymap: one answer each.
    if (wl_display_roundtrip(display) >= 0 && connection.seat) {
        // A round trip ends once the server has handled the requests sent before it. Those the
        // listeners make during one are answered in the next, hence the second and third.
        static const wl_seat_listener seatListener {&capabilitiesGiven, &seatNamed};
        wl_seat_add_listener(connection.seat, &seatListener, &connection);
        if (wl_display_roundtrip(display) >= 0)
            wl_display_roundtrip(display);
    }
    // The proxies are destroyed before the display they belong to is disconnected.
    if (connection.keyboard)
        wl_keyboard_destroy(connection.keyboard);
    if (connection.seat)
        wl_seat_destroy(connection.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return connection.keymap;
}

}
