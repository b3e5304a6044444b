/*
 * Reads the session's environment and opens one short-lived Unix socket to learn, without
 * libwayland, whether a compositor is named and whether it accepts connections.
 */
#include "system/WaylandDisplay.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace WaylandDisplay {

bool isNamed()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool isReachable()
{
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        return false;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path has to leave room for its terminating zero, which the zeroed address supplies: with
    // Linux's 108-byte sun_path, 107 bytes is the longest name accepted.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}
