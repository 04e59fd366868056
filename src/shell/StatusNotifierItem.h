#pragma once
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>

// One picture of an icon as the D-Bus tray carries it: (iiay), ARGB32 in network byte
// order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using SniPixmaps = QList<SniPixmap>;
// The tooltip: icon name, pictures, title and text, (sa(iiay)ss).
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip);

// The tray icon on desktops whose panel shows icons over D-Bus (KDE Plasma, waybar,
// GNOME's AppIndicator extension, most Wayland panels): an org.kde.StatusNotifierItem
// object of our own, registered with the panel's org.kde.StatusNotifierWatcher. Qt
// decides once at start whether such a tray is there; this item is made whenever a
// watcher appears, so a panel that starts after the widget shows the icon too.
//
// The panel reads the pictures when told NewIcon; they are converted once per icon,
// so an animation costs one signal and one answer per frame.
class DBusMenuExporter;
class QMenu;

class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
    static constexpr const char* kItemPath = "/StatusNotifierItem";

    // Puts the object and a name of its own on `bus` and asks the watcher to show it.
    StatusNotifierItem(const QDBusConnection& bus, const QString& id, QObject* parent = nullptr);
    // Takes the name off the bus: the watcher drops the icon.
    ~StatusNotifierItem() override;

    // The bus name the item was registered under; empty when the bus refused it.
    QString serviceName() const { return FServiceName; }

    void setIcon(const QIcon& icon);
    // The menu the panel draws at the icon (com.canonical.dbusmenu); ContextMenu opens it
    // ourselves for a panel that does not.
    void setMenu(QMenu* menu);
    void setToolTip(const QString& title, const QString& text);
    // The pictures sent for an icon (tests, and the conversion's cache).
    SniPixmaps pixmapsFor(const QIcon& icon);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return FId; }
    QString title() const { return FToolTip.title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return {}; }
    SniPixmaps iconPixmap() const { return FPixmaps; }
    SniToolTip toolTip() const { return FToolTip; }
    // A click activates; the menu is for the right button.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);
    // A panel's leave for the window the click brings to come forward (Wayland).
    Q_SCRIPTABLE void ProvideXdgActivationToken(const QString& token);

Q_SIGNALS:
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewTitle();

    // For the program: a click, and the menu asked for at a place on the screen.
    void activated();
    void contextMenuRequested(const QPoint& at);
    void activationToken(const QString& token);

private:
    QDBusConnection FBus;
    QString FId;
    QString FServiceName;
    SniPixmaps FPixmaps;
    qint64 FIconKey = 0;
    SniToolTip FToolTip;
    QHash<qint64, SniPixmaps> FConverted; // by QIcon::cacheKey()
    DBusMenuExporter* FMenu = nullptr;
};
