#pragma once
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QAction;
class QMenu;

// One item of a menu as the D-Bus menu protocol carries it: (ia{sv}av), its children
// each in a variant.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
// The properties of one item: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
// One event of a batch: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event);

// The tray's menu handed to a D-Bus panel (com.canonical.dbusmenu), which draws it
// itself at the icon. Without it a panel on Wayland can only ask us to open our own menu,
// and a menu with no window of ours to hang on comes up as a window of its own in the
// middle of the screen. Items are numbered by their place in the menu; the panel asks
// again (AboutToShow) before it shows the menu, so enabled and checked states are those
// of that moment.
class DBusMenuExporter final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    static constexpr const char* kPath = "/MenuBar";

    DBusMenuExporter(QDBusConnection bus, QMenu* menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;
    bool registered() const { return FRegistered; }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // "&Obnovit" → "_Obnovit": the protocol marks the access key with an underscore.
    static QString label(const QString& text);

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(
        int parentId, int recursionDepth, const QStringList& propertyNames, DBusMenuLayoutItem& layout);
    Q_SCRIPTABLE DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    Q_SCRIPTABLE bool AboutToShow(int id);
    // The batch forms panels built on libdbusmenu use (waybar).
    // (Spelled out: the bus looks its parameters up by the type's name.)
    Q_SCRIPTABLE QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);

private:
    QList<QAction*> items() const; // id - 1 → action, submenus' items after their menu's
    QAction* action(int id) const;
    int idOf(const QAction* action) const;
    QVariantMap propertiesOf(const QAction* action) const;
    DBusMenuLayoutItem layoutOf(int id, const QMenu* menu, int depth) const;

    QDBusConnection FBus;
    QPointer<QMenu> FMenu;
    bool FRegistered = false;
    uint FRevision = 1;
};
