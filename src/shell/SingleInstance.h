#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class InstanceLock;
class QLocalServer;
class QLocalSocket;
class QTimer;

namespace SingleInstanceTexts {
// %s: the folder, then why it is not the user's own.
inline const QString kFolderNotPrivate = QStringLiteral(
    "Program Datorka nelze spustit: složka „%s“, kde si běžící program značí, že už běží, není jen vaše.\n%s");
inline const QString kNoAnswer = QStringLiteral(
    "Program Datorka už běží, ale neodpověděl na žádost o zobrazení okna.\nPokud jeho okno ani ikona nejsou vidět, "
    "ukončete běžící program a spusťte jej znovu.");
// %s: the lock file, then the reason.
inline const QString kCannotLock
    = QStringLiteral("Program Datorka nelze spustit: nelze vytvořit značku „%s“, že program už běží.\n%s");
} // namespace SingleInstanceTexts

// One running copy per user desktop. The marker is a lock file next to a local socket,
// both named after "Datorka, verze 2.0" and the user, in a folder only the user may
// change (the socket in a short folder of the user's own under /tmp when its name would
// be too long for a socket). The first copy holds the lock and listens; a later copy
// sends the one activation message and ends once the first copy has answered it. The
// system releases the lock of a copy that ends in any way, so nothing a crashed copy
// left behind blocks the start.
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

    // Decides the role once. A secondary copy has delivered its activation message and
    // the first copy has answered it when this returns; without an answer the role is
    // Failed and unanswered() true.
    Role start();
    Role role() const { return FRole; }
    // Why the start gives up (role Failed), in the user's words.
    const QString& problem() const { return FProblem; }
    // A copy runs (it holds the lock) but did not answer: stopped, or hanging.
    bool unanswered() const { return FUnanswered; }
    // How long a second copy waits for the first one's answer.
    void setAnswerTimeout(int ms) { FAnswerMs = ms; }

    QString serverPath() const;
    QString lockPath() const;
    static QString baseName(); // "Datorka, verze 2.0 (user)"
    static const QByteArray& activationMessage();
    // The message with the second start's activation token (XDG_ACTIVATION_TOKEN: the
    // compositor's leave for the running copy to come forward on Wayland); without a
    // valid token, the plain message.
    static QByteArray activationMessage(const QByteArray& token);
    // The token a message carries: empty for the plain message, none for what is not ours.
    static std::optional<QByteArray> activationToken(const QByteArray& message);
    static bool validToken(const QByteArray& token);
    // Sent by a second copy with its activation message.
    void setActivationToken(const QByteArray& token) { FToken = token; }
    // What the first copy answers to it.
    static const QByteArray& answerMessage();
    static constexpr int kAnswerMs = 5000;

Q_SIGNALS:
    // The first copy received the activation message of a second one, with the token
    // it carried (empty: none).
    void activationRequested(const QString& token);

private:
    void listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool sendActivation();
    bool waitForAnswer(QLocalSocket& socket) const;

    QString FFolder;
    Role FRole = Primary;
    bool FStarted = false;
    bool FUnanswered = false;
    int FAnswerMs = kAnswerMs;
    QByteArray FToken;
    QString FProblem;
    std::unique_ptr<InstanceLock> FLock;
    QLocalServer* FServer = nullptr;
    QTimer* FListenCheck = nullptr;
};
