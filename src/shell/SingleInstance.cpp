#include "shell/SingleInstance.h"
#include "platform/LocalPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
// Longer input than the activation message is not ours; the connection is dropped.
constexpr qsizetype kMaxMessage = 64;
} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , FFolder(std::move(folder))
{
    if (FFolder.isEmpty())
        FFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (FFolder.isEmpty())
        FFolder = QDir::tempPath();
}

SingleInstance::~SingleInstance()
{
    if (FServer)
        FServer->close(); // removes the socket file
    if (FLock)
        FLock->unlock();
}

QString SingleInstance::baseName()
{
    return QStringLiteral("Datorka, verze 2.0 (%1)").arg(LocalPeer::currentUserKey());
}

const QByteArray& SingleInstance::activationMessage()
{
    static const QByteArray message("Datorka 1025 activate\n");
    return message;
}

QString SingleInstance::serverPath() const
{
    return QDir(FFolder).filePath(baseName() + QStringLiteral(".socket"));
}

QString SingleInstance::lockPath() const
{
    return QDir(FFolder).filePath(baseName() + QStringLiteral(".lock"));
}

SingleInstance::Role SingleInstance::start()
{
    if (FStarted)
        return FRole;
    FStarted = true;
    QDir().mkpath(FFolder);

    FLock = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone counts as stale, never one that is merely old:
    // a copy may run for weeks.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0)) {
        FRole = Primary;
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket file left by a crashed copy: we hold the lock, so it is not live.
        QLocalServer::removeServer(serverPath());
        if (FServer->listen(serverPath()))
            connect(FServer, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        // Without a socket the copy still runs; later copies simply find nobody to wake.
        return FRole;
    }
    FLock.reset();
    FRole = Secondary;
    sendActivation();
    return FRole;
}

bool SingleInstance::sendActivation()
{
    // The first copy may have taken the lock a moment ago and not listen yet.
    const QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverPath());
        if (socket.waitForConnected(500)) {
            socket.write(activationMessage());
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(500);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!LocalPeer::peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    const QByteArray& wanted = activationMessage();
    QByteArray got = socket->property("datorkaBuffer").toByteArray();
    got += socket->read(kMaxMessage + 1 - got.size());
    if (got.size() > kMaxMessage || !wanted.startsWith(got.left(wanted.size()))) {
        socket->abort(); // not ours: ignored
        return;
    }
    if (got.size() < wanted.size()) {
        socket->setProperty("datorkaBuffer", got);
        return;
    }
    socket->setProperty("datorkaBuffer", QByteArray());
    if (got == wanted) {
        socket->disconnectFromServer();
        Q_EMIT activationRequested();
    } else {
        socket->abort();
    }
}
