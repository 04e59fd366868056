#pragma once
#include <QObject>
#include <QString>
#include <memory>

class InstanceLock;
class QLocalServer;
class QLocalSocket;
class QTimer;

// One running copy per user desktop. The marker is a lock file next to a local socket,
// both named after "Datorka, verze 2.0" and the user, in a folder only the user may
// change. The first copy holds the lock and listens; a later copy sends the one
// activation message and ends. The system releases the lock of a copy that ends in any
// way, so nothing a crashed copy left behind blocks the start.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // Failed: this copy cannot tell whether it is the first (or the first does not
    // answer); problem() says why, and the start ends with that message.
    enum Role { Primary, Secondary, Failed };

    // folder: where marker and socket live; empty = defaultFolder().
    explicit SingleInstance(QString folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder when it is private to the user; otherwise a folder of
    // the user's own under the cache folder, made for this computer.
    static QString defaultFolder();

    // Decides the role once. A secondary copy has already delivered its activation
    // message when this returns.
    Role start();
    Role role() const { return FRole; }
    // Why the start gives up (role Failed), in the user's words.
    const QString& problem() const { return FProblem; }

    QString serverPath() const;
    QString lockPath() const;
    static QString baseName(); // "Datorka, verze 2.0 (user)"
    static const QByteArray& activationMessage();

Q_SIGNALS:
    // The first copy received the activation message of a second one.
    void activationRequested();

private:
    void listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool sendActivation();

    QString FFolder;
    Role FRole = Primary;
    bool FStarted = false;
    QString FProblem;
    std::unique_ptr<InstanceLock> FLock;
    QLocalServer* FServer = nullptr;
    QTimer* FListenCheck = nullptr;
};
