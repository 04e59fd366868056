/*
 * Probes the desktop: whether an X11 display or a Wayland socket accepts a connection, and whether
 * the system tray selection of an X11 screen has an owner. The first two open and close their own
 * connection or socket; xembedTrayOwned works on a connection the caller passes and frees each
 * reply it gets.
 */
#include "platform/DesktopProbe.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace DesktopProbe {

bool x11Answers(const QByteArray& display)
{
    if (display.isEmpty())
        return false;
    // The same library and the same steps as Qt's platform, the authorisation too.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // A failed connect still returns a connection object in an error state, so both the null check
    // and the error check are needed, and it is disconnected either way.
    const bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr)
        xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers(const QByteArray& name, const QByteArray& runtimeFolder)
{
    // An empty name means "wayland-0"; a relative name is put under the runtime folder, so
    // "wayland-1" with "/run/x" becomes "/run/x/wayland-1".
    QByteArray path = name.isEmpty() ? QByteArrayLiteral("wayland-0") : name;
    if (!path.startsWith('/')) {
        if (runtimeFolder.isEmpty())
            return false;
        path = runtimeFolder + '/' + path;
    }
    sockaddr_un address {};
    // The path must leave at least one byte of sun_path free; the zero-initialised address
    // supplies the terminating zero.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

bool xembedTrayOwned(void* xcbConnection, int screen)
{
    auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return false;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    // With only_if_exists set to 1 the atom is not created, so XCB_ATOM_NONE comes back for a name
    // that was never interned.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    // xcb replies are allocated by the library and released by the caller with free.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // never interned: no tray ever took it
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace DesktopProbe
