/*
 * Answers per-user questions for a local socket channel from POSIX user data, and maps a path to a
 * socket name that fits a Unix socket address.
 */
#include "platform/LocalPeer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QtGlobal>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace LocalPeer {

QString currentUserKey()
{
    const uid_t uid = ::getuid();
    // The numeric id is used when the user database has no entry or an empty name.
    if (const passwd* pw = ::getpwuid(uid); pw != nullptr && pw->pw_name != nullptr && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

bool peerIsSameUser(qintptr socketDescriptor)
{
    ucred cred {};
    socklen_t len = sizeof(cred);
    // When the peer's credentials cannot be read, the peer is not accepted.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

QString shortSocketFolder()
{
    return QStringLiteral("/tmp/datorka-%1").arg(::getuid());
}

QString socketPath(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The name and its closing NUL byte.
    if (name.size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        return path;
    // A name too long becomes 24 hex characters of its SHA-256 digest plus .socket, the same for
    // every process that uses the same path.
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(24);
    return shortSocketFolder() + u'/' + QString::fromLatin1(digest) + QStringLiteral(".socket");
}

} // namespace LocalPeer
