#pragma once
#include <QDBusConnection>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class DesktopNotifications;
class QMenu;
class QSystemTrayIcon;
class StatusNotifierItem;

// The widget's tray icon with what the program expects of it: a tooltip, a static icon,
// cycling through animation frames, a context menu, clicks and balloons. It lives in a
// D-Bus tray (our StatusNotifierItem) while a watcher is on the bus, else in the X11
// tray through QSystemTrayIcon (not made on Wayland, which has none); where the desktop
// has no tray (yet) it keeps its state, and a tray that comes up later shows it.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCycleInterval = 50; // ms per animation frame
    // The animation plays four seconds each time it is switched on, then rests on a frame
    // that still shows the firework: a tray redrawn all day, or a D-Bus panel reading
    // every frame, would cost the desktop for a picture nobody watches.
    static constexpr int kCycleFrames = 80;
    static constexpr int kRestFrame = 6;
    static constexpr int kMaxHint = 127;
    static constexpr int kMaxBalloonTitle = 63;
    static constexpr int kMaxBalloonText = 255;

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIconList(QList<QIcon> frames) { FFrames = std::move(frames); }
    void setIcon(const QIcon& icon);
    void setPopupMenu(QMenu* menu);

    // The tooltip, cut to 127 characters. Lines are separated by "\r\n" as the program
    // writes them; the desktop gets plain line feeds.
    void setHint(const QString& hint);
    QString hint() const { return FHint; }

    // Switching cycling on (also when on already) plays the frames again from the first.
    bool cycleIcons() const { return FCycling; }
    void setCycleIcons(bool on);
    bool animating() const { return FCycleTimer.isActive(); }
    // The picture the tray shows now.
    QIcon shownIcon() const { return FShown; }

    // The bus of the D-Bus tray, and whether a watcher is there to take the icon.
    void setStatusNotifierBus(const QDBusConnection& bus) { FBus = bus; }
    void setStatusNotifierWatched(bool watched);
    StatusNotifierItem* statusNotifierItem() const { return FItem; }

    void setVisible(bool visible);
    bool isVisible() const { return FVisible; }

    // Shows a balloon with the information icon; a balloon still shown is replaced. It
    // goes to the desktop's notification service when one runs, else to the tray; both
    // withdraw it themselves after the time-out (neither has a call to withdraw it sooner).
    void showBalloonHint(const QString& title, const QString& text, int timeoutSeconds);

    // Takes another way to the notification service (tests: a private bus).
    void setNotifications(DesktopNotifications* notifications);
    static QString forDesktop(const QString& text); // "\r\n" -> "\n"

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void balloonClicked();
    // The desktop's leave for the window a click brings to come forward (Wayland).
    void activationTokenGiven(const QString& token);
    // The balloon as shown, cut to its limits: the record of what the user saw.
    void balloonShown(const QString& title, const QString& text);

private:
    void nextFrame();
    void showIcon(const QIcon& icon);
    void placeIcon();
    QSystemTrayIcon* native();
    void showInTray(const QString& title, const QString& text, int timeoutMs);

    QSystemTrayIcon* FNative = nullptr;
    StatusNotifierItem* FItem = nullptr;
    std::optional<QDBusConnection> FBus;
    bool FWatched = false;
    QMenu* FMenu = nullptr;
    QIcon FShown;
    bool FCycling = false;
    int FFramesLeft = 0;
    DesktopNotifications* FNotifications = nullptr;
    QList<QIcon> FFrames;
    QIcon FIcon;
    QString FHint;
    QTimer FCycleTimer;
    int FIconIndex = 0;
    bool FVisible = false;
    int FBalloonTimeoutMs = 10000;
};
