#pragma once
#include <QByteArray>

// Whether a desktop takes connections, asked before the application exists: Qt ends the
// process (abort, exit 134) when the display its platform wants does not answer.
namespace DesktopProbe {
// An X server at `display`, as DISPLAY names it (":0", "host:1.0"); empty: none.
bool x11Answers(const QByteArray& display);
// A Wayland compositor listening at `name`, as WAYLAND_DISPLAY names it: a socket in
// `runtimeFolder` or an absolute path; empty: "wayland-0".
bool waylandAnswers(const QByteArray& name, const QByteArray& runtimeFolder);
// Whether a notification area of the X11 kind (XEmbed) owns the tray selection of
// `screen`, asked over an open connection (an xcb_connection_t): one round trip to the
// X server, no D-Bus.
bool xembedTrayOwned(void* xcbConnection, int screen);
} // namespace DesktopProbe
