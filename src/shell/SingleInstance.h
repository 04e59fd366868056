#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running copy per user desktop. The marker is a lock file next to a local socket,
// both named after "Datorka, verze 2.0" and the user, in the user's private runtime
// folder. The first copy holds the lock and listens; a later copy sends the one
// activation message and ends. A lock left by a crashed copy is recognised as stale
// (its process is gone) and taken over, so it never blocks the start.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum Role { Primary, Secondary };

    // folder: where marker and socket live; empty = the user's runtime folder.
    explicit SingleInstance(QString folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides the role once. A secondary copy has already delivered its activation
    // message (as far as the first copy accepts connections) when this returns.
    Role start();
    Role role() const { return FRole; }

    QString serverPath() const;
    QString lockPath() const;
    static QString baseName(); // "Datorka, verze 2.0 (user)"
    static const QByteArray& activationMessage();

Q_SIGNALS:
    // The first copy received the activation message of a second one.
    void activationRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool sendActivation();

    QString FFolder;
    Role FRole = Primary;
    bool FStarted = false;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};
