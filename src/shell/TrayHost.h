#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;
class TrayIcon;

// Whether the desktop has a notification area for the tray icon now, and when that
// changes: a tray may come up after the program at login, or go away with its panel.
class TrayHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    // The icon that the widget shows in the area, made once when the widget starts.
    virtual TrayIcon* createIcon(QObject* parent);

Q_SIGNALS:
    void availabilityChanged(bool available);
};

// The desktop's own answer, from two kinds of tray:
// - over D-Bus (StatusNotifierItem): the panel's org.kde.StatusNotifierWatcher is
//   watched on the session bus, and told when a panel (its host) registers; the icon is
//   put there whenever a watcher is there, also one that comes after the widget;
// - on X11 (XEmbed): nothing tells of a tray's coming, so the owner of the tray
//   selection is asked every few seconds, and only while no D-Bus tray is there (one
//   round trip to the X server, no bus traffic).
class SystemTrayHost final : public TrayHost {
    Q_OBJECT
public:
    static constexpr int kPollInterval = 2000; // ms

    // The session bus, and the X11 tray where the platform is X11.
    explicit SystemTrayHost(QObject* parent = nullptr);
    // A given bus (tests: a private one); `xembed` false: no X11 tray is looked for.
    SystemTrayHost(const QDBusConnection& bus, bool xembed, QObject* parent = nullptr);
    ~SystemTrayHost() override;

    bool isAvailable() const override;
    TrayIcon* createIcon(QObject* parent) override;
    // A watcher is on the bus: the icon is registered there (also before a panel shows it).
    bool statusNotifierWatched() const { return FWatcher; }

Q_SIGNALS:
    void statusNotifierWatchedChanged(bool watched);

private Q_SLOTS:
    void hostRegistered();
    void hostUnregistered();

private:
    void watcherAppeared();
    void watcherGone();
    void poll();
    void update();
    static QDBusMessage hostQuestion();
    void askHostRegistered();
    bool xembedOwned() const;

    std::optional<QDBusConnection> FBus;
    QDBusServiceWatcher* FServiceWatcher = nullptr;
    bool FXEmbedWanted = false;
    QTimer FPoll;
    bool FWatcher = false;
    bool FHost = false;
    bool FXEmbed = false;
    bool FAvailable = false;
};
