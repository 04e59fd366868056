#include "shell/SingleInstance.h"
#include "platform/Error.h"
#include "platform/InstanceLock.h"
#include "platform/LocalPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
// Longer input than the activation message with the longest token is not ours; the
// connection is dropped.
constexpr qsizetype kMaxToken = 255;
constexpr qsizetype kMaxMessage = 32 + kMaxToken;
const QByteArray kActivate = QByteArrayLiteral("Datorka 1025 activate");
// How often the first copy makes sure it still listens: the system may close its socket
// (no file descriptor left for a connection) or something may remove the socket file.
constexpr int kListenCheckMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , FFolder(std::move(folder))
{
    if (FFolder.isEmpty())
        FFolder = defaultFolder();
}

SingleInstance::~SingleInstance()
{
    if (FServer)
        FServer->close(); // removes the socket file
}

QString SingleInstance::defaultFolder()
{
    // Never a folder all users share: another user could put the marker there first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
        && PreparePrivateFolder(runtime).isEmpty())
        return runtime;
    // Per computer: a home folder shared by several computers gets one marker each.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/datorka/run-")
        + QSysInfo::machineHostName();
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

const QByteArray& SingleInstance::answerMessage()
{
    static const QByteArray message("Datorka 1025 shown\n");
    return message;
}

QString SingleInstance::serverPath() const
{
    return LocalPeer::socketPath(QDir(FFolder).filePath(baseName() + QStringLiteral(".socket")));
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

    if (const QString reason = PreparePrivateFolder(FFolder); !reason.isEmpty()) {
        FRole = Failed;
        FProblem = formatMessage(SingleInstanceTexts::kFolderNotPrivate, { QDir::toNativeSeparators(FFolder), reason });
        return FRole;
    }
    // A socket name too long for the system lives in a short folder of its own.
    if (const QString socketFolder = QFileInfo(serverPath()).absolutePath();
        socketFolder != QFileInfo(lockPath()).absolutePath()) {
        if (const QString reason = PreparePrivateFolder(socketFolder); !reason.isEmpty()) {
            FRole = Failed;
            FProblem = formatMessage(
                SingleInstanceTexts::kFolderNotPrivate, { QDir::toNativeSeparators(socketFolder), reason });
            return FRole;
        }
    }
    FLock = std::make_unique<InstanceLock>(lockPath());
    switch (FLock->tryLock()) {
    case InstanceLock::Acquired:
        FRole = Primary;
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        listen();
        // Without a socket the copy still runs; it tries again at every check.
        FListenCheck = new QTimer(this);
        connect(FListenCheck, &QTimer::timeout, this, [this] {
            if (!FServer->isListening() || !QFileInfo::exists(serverPath()))
                listen();
        });
        FListenCheck->start(kListenCheckMs);
        return FRole;
    case InstanceLock::HeldByAnother:
        FLock.reset();
        FRole = Secondary;
        if (!sendActivation()) {
            FRole = Failed;
            FUnanswered = true;
            FProblem = SingleInstanceTexts::kNoAnswer;
        }
        return FRole;
    case InstanceLock::Failed:
        break;
    }
    FRole = Failed;
    FProblem = formatMessage(
        SingleInstanceTexts::kCannotLock, { QDir::toNativeSeparators(lockPath()), FLock->errorString() });
    FLock.reset();
    return FRole;
}

void SingleInstance::listen()
{
    FServer->close();
    // We hold the lock, so a socket file there is no live copy's.
    QLocalServer::removeServer(serverPath());
    FServer->listen(serverPath());
}

bool SingleInstance::sendActivation()
{
    // The first copy may have taken the lock a moment ago and not listen yet, or be
    // setting up its socket again.
    const QDeadlineTimer deadline(2 * kListenCheckMs + 1000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverPath());
        if (socket.waitForConnected(500)) {
            socket.write(activationMessage(FToken));
            if (waitForAnswer(socket))
                return true;
            if (FToken.isEmpty() || !validToken(FToken))
                return false;
            // A copy of an earlier build knows only the message without a token.
            QLocalSocket plain;
            plain.connectToServer(serverPath());
            if (!plain.waitForConnected(500))
                return false;
            plain.write(activationMessage());
            return waitForAnswer(plain);
        }
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::waitForAnswer(QLocalSocket& socket) const
{
    // The system accepts a connection for a stopped copy too: only its answer tells that
    // it runs. The loop also serves a first copy in this same process.
    QEventLoop loop;
    QByteArray got;
    bool answered = false;
    const auto check = [&] {
        if (socket.isOpen())
            got += socket.read(kMaxMessage + 1 - got.size());
        if (got.startsWith(answerMessage()) || got.size() > kMaxMessage) {
            answered = got.startsWith(answerMessage());
            loop.quit();
        }
    };
    connect(&socket, &QLocalSocket::readyRead, &loop, check);
    connect(&socket, &QLocalSocket::disconnected, &loop, [&] {
        check();
        loop.quit();
    });
    QTimer::singleShot(FAnswerMs, &loop, &QEventLoop::quit);
    check();
    if (!answered && socket.state() == QLocalSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    socket.disconnect(&loop);
    socket.abort();
    return answered;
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
    QByteArray got = socket->property("datorkaBuffer").toByteArray();
    got += socket->read(kMaxMessage + 1 - got.size());
    const qsizetype end = got.indexOf('\n');
    const bool ours = kActivate.startsWith(got.left(kActivate.size()));
    if (!ours || got.size() > kMaxMessage || (end >= 0 && end != got.size() - 1)) {
        socket->abort(); // not ours: ignored
        return;
    }
    if (end < 0) {
        socket->setProperty("datorkaBuffer", got);
        return;
    }
    socket->setProperty("datorkaBuffer", QByteArray());
    const std::optional<QByteArray> token = activationToken(got);
    if (!token) {
        socket->abort();
        return;
    }
    // Written before the socket closes: the second copy ends once it has this.
    socket->write(answerMessage());
    socket->disconnectFromServer();
    Q_EMIT activationRequested(QString::fromLatin1(*token));
}

QByteArray SingleInstance::activationMessage(const QByteArray& token)
{
    if (!validToken(token))
        return activationMessage();
    return kActivate + ' ' + token + '\n';
}

bool SingleInstance::validToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > kMaxToken)
        return false;
    // Compositors make them of letters, digits and a few marks; anything else is no token.
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || QByteArrayView("_-.:+/=").contains(c);
    });
}

std::optional<QByteArray> SingleInstance::activationToken(const QByteArray& message)
{
    if (message == activationMessage())
        return QByteArray();
    if (!message.startsWith(kActivate + ' ') || !message.endsWith('\n'))
        return std::nullopt;
    const QByteArray token = message.mid(kActivate.size() + 1).chopped(1);
    if (!validToken(token))
        return std::nullopt;
    return token;
}
