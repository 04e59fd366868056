#pragma once
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;

namespace DesktopNotificationsTexts {
inline const QString kAppName = QStringLiteral("Datorka");
// The notification's action that brings the widget.
inline const QString kRestore = QStringLiteral("Obnovit");
} // namespace DesktopNotificationsTexts

// The desktop's notification service (org.freedesktop.Notifications on the session
// bus): its notifications are kept in the desktop's history, follow do-not-disturb, and
// appear also where the tray draws no balloons or there is no tray. Each notification
// replaces the one this object showed before, so a day's updates never stack.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

    // The bus is connected at the first question, not at start-up.
    explicit DesktopNotifications(QObject* parent = nullptr);
    // A given bus (tests: a private one).
    DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // A service runs on the bus or the bus starts one on demand.
    bool available();
    // Sends the notification; the answer comes later. When the service refuses it or is
    // gone, failed() is emitted so that the caller can show it another way.
    void show(const QString& title, const QString& text, const QImage& icon, int timeoutMs);
    // The service's number of the notification shown last; 0 before the first answer.
    uint lastId() const { return FId; }

Q_SIGNALS:
    void clicked(); // the user clicked the notification (its default action)
    // The service's activation token for the click that follows.
    void activationToken(const QString& token);
    void failed(const QString& title, const QString& text);
    void answered(); // the service answered a notification (tests)

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onActivationToken(uint id, const QString& token);
    void onClosed(uint id, uint reason);

private:
    struct Request {
        QString title, text;
        QImage icon;
        int timeoutMs = 0;
    };
    QDBusConnection& bus();
    void send();
    void notified(QDBusPendingCallWatcher* call, const Request& sent);

    std::optional<QDBusConnection> FBus;
    bool FSignalsConnected = false;
    std::optional<bool> FMarkup; // the service reads markup in the body
    bool FAsking = false; // a call is under way; a newer request waits for its answer
    std::optional<Request> FWaiting;
    uint FId = 0;
};
