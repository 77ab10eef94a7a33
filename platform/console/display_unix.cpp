#include "platform/console/display.h"

#include <QByteArray>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <xcb/xcb.h>

namespace {

// An X display answers when a connection to it is accepted, authorisation included.
bool xDisplayOpens(const QByteArray &name)
{
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// A Wayland display is a socket, named relative to XDG_RUNTIME_DIR unless its path is absolute.
bool waylandDisplayListens(const QByteArray &name)
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && runtimeDir.isEmpty())
        return false;
    const QByteArray path = name.startsWith('/') ? name : runtimeDir + '/' + name;
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool listens =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return listens;
}

} // namespace

std::optional<QString> unreachableDisplay()
{
    // Qt's own choice of platform stands; only its two desktop platforms need a display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool mayUseX = platform.isEmpty() || platform.contains("xcb");
    const bool mayUseWayland = platform.isEmpty() || platform.contains("wayland");
    if (!mayUseX && !mayUseWayland)
        return std::nullopt;
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (mayUseX && !x.isEmpty() && xDisplayOpens(x))
        return std::nullopt;
    if (mayUseWayland && !wayland.isEmpty() && waylandDisplayListens(wayland))
        return std::nullopt;
    return QString::fromLocal8Bit(mayUseX && !x.isEmpty() ? x : wayland);
}
