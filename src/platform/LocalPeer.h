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
} // namespace LocalPeer
