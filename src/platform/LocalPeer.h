#pragma once
#include <QString>
#include <QtGlobal>

// What the single-instance channel needs from the system: who the user is, and whether
// the other end of a local socket belongs to the same user.
namespace LocalPeer {
// A stable name of the logged-in user for per-user names ("jana"; the numeric id
// where the name is unknown).
QString currentUserKey();
// True when the process at the other end of the connected local socket runs as the
// same user as this one. Where the system cannot tell, the socket's own file
// permissions are the guard and this answers true.
bool peerIsSameUser(qintptr socketDescriptor);
// Where the local socket meant for `path` lives: `path` itself when its name fits the
// system's limit for socket names (108 bytes), which a long home folder can exceed;
// otherwise a short name made from `path` in shortSocketFolder(), so that every copy
// that means `path` finds the same socket.
QString socketPath(const QString& path);
// The user's own folder for such short names: /tmp/datorka-UID. It is to be made private
// (PreparePrivateFolder) before use: /tmp is shared by all users.
QString shortSocketFolder();
} // namespace LocalPeer
