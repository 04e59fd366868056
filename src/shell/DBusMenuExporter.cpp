/*
 * Serves a QMenu over D-Bus in the dbusmenu protocol, with streaming for its wire structures. The
 * constructor registers the types once and exports the object at kPath. An item's id is its
 * 1-based place in a depth-first walk of the menu and its submenus; 0 is the root. The walk is
 * redone on every call, so ids shift when actions are added or removed. All the slots resolve ids
 * through it. AboutToShow lets the menu refresh its actions and raises the revision that GetLayout
 * returns.
 */
#include "shell/DBusMenuExporter.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QMenu>
#include <QTimer>

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    // Children go as an array of variants, each wrapping a nested layout item, so writing recurses
    // through QVariant.
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.beginArray();
    // Cleared first so a reused item holds only what was read; each child is cast back from its
    // variant, recursing the same way.
    item.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event)
{
    arg.beginStructure();
    // An empty variant cannot be written (nor the type's signature made from one).
    const QVariant data = event.data.variant().isValid() ? event.data.variant() : QVariant(0);
    arg << event.id << event.eventId << QDBusVariant(data) << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

namespace {
void registerTypes()
{
    // The static initializer makes the registrations run only once, however many exporters are
    // made.
    static const bool once = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        return true;
    }();
    Q_UNUSED(once);
}

// A submenu's actions follow the action that owns it: [A, B(B1, B2), C] gives A=1, B=2, B1=3,
// B2=4, C=5.
void collect(const QMenu* menu, QList<QAction*>& into)
{
    for (QAction* a : menu->actions()) {
        into.append(a);
        if (const QMenu* sub = a->menu())
            collect(sub, into);
    }
}
} // namespace

DBusMenuExporter::DBusMenuExporter(QDBusConnection bus, QMenu* menu, QObject* parent)
    : QObject(parent)
    , FBus(std::move(bus))
    , FMenu(menu)
{
    registerTypes();
    // Registration is attempted only on a connected bus; FRegistered lets the destructor
    // unregister only what was registered.
    FRegistered = FBus.isConnected()
        && FBus.registerObject(QString::fromLatin1(kPath), this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                | QDBusConnection::ExportAllProperties);
}

DBusMenuExporter::~DBusMenuExporter()
{
    if (FRegistered)
        FBus.unregisterObject(QString::fromLatin1(kPath));
}

QString DBusMenuExporter::label(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone '&' at the end has no next character and is copied as is.
        if (c == u'&' && i + 1 < text.size()) {
            // "&&" is a plain ampersand; "&x" marks x.
            out += text.at(i + 1) == u'&' ? QStringLiteral("&") : QStringLiteral("_") + text.at(i + 1);
            ++i;
        } else if (c == u'_') {
            // A literal underscore is doubled so the panel does not take it as a key mark.
            out += QStringLiteral("__");
        } else {
            out += c;
        }
    }
    // The key column ("\tCtrl+T") is the panel's to draw, not part of the label.
    return out.section(u'\t', 0, 0);
}

QList<QAction*> DBusMenuExporter::items() const
{
    QList<QAction*> all;
    // FMenu is a QPointer: once the menu is deleted the list is empty and every id resolves to
    // null.
    if (FMenu)
        collect(FMenu, all);
    return all;
}

QAction* DBusMenuExporter::action(int id) const
{
    const QList<QAction*> all = items();
    // Ids outside 1..count, including 0 for the root, give null.
    return id >= 1 && id <= all.size() ? all.at(id - 1) : nullptr;
}

int DBusMenuExporter::idOf(const QAction* action) const
{
    // An action not in the menu gives -1 + 1 = 0.
    return static_cast<int>(items().indexOf(action)) + 1;
}

QVariantMap DBusMenuExporter::propertiesOf(const QAction* a) const
{
    QVariantMap p;
    // Separators carry only type and visibility.
    if (a->isSeparator()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        p.insert(QStringLiteral("visible"), a->isVisible());
        return p;
    }
    p.insert(QStringLiteral("label"), label(a->text()));
    p.insert(QStringLiteral("enabled"), a->isEnabled());
    p.insert(QStringLiteral("visible"), a->isVisible());
    if (a->menu())
        p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    if (a->isCheckable()) {
        p.insert(QStringLiteral("toggle-type"),
            a->actionGroup() && a->actionGroup()->isExclusive() ? QStringLiteral("radio")
                                                                : QStringLiteral("checkmark"));
        p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
    }
    return p;
}

DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, const QMenu* menu, int depth) const
{
    DBusMenuLayoutItem item;
    item.id = id;
    // The root has no action and carries only children-display, so the panel treats it as a
    // submenu.
    if (id == 0)
        item.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    else if (const QAction* a = action(id))
        item.properties = propertiesOf(a);
    // Depth 0 returns the item without children; a negative depth stays -1 all the way down and
    // means no limit; depth 1 gives children without theirs.
    if (!menu || depth == 0)
        return item;
    for (const QAction* a : menu->actions())
        item.children.append(layoutOf(idOf(a), a->menu(), depth < 0 ? -1 : depth - 1));
    return item;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList&, DBusMenuLayoutItem& layout)
{
    const QMenu* menu = FMenu;
    // For an unknown id or one without a submenu, menu is null and the item comes back without
    // children.
    if (parentId != 0) {
        const QAction* a = action(parentId);
        menu = a ? a->menu() : nullptr;
    }
    layout = layoutOf(parentId, menu, recursionDepth);
    // The revision lets the panel tell whether its copy is still current.
    return FRevision;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList&)
{
    DBusMenuItemPropertiesList out;
    for (const int id : ids)
        if (const QAction* a = action(id))
            out.append({ id, propertiesOf(a) });
    return out;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name)
{
    const QAction* a = action(id);
    // An unknown id or property name gives an invalid variant.
    return QDBusVariant(a ? propertiesOf(a).value(name) : QVariant());
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    QAction* a = action(id);
    // Only clicks on enabled leaf items go through; other event kinds, submenu openers and
    // separators are ignored.
    if (!a || eventId != QStringLiteral("clicked") || !a->isEnabled() || a->menu() || a->isSeparator())
        return;
    // After the answer: a command may ask a question of its own.
    QTimer::singleShot(0, a, &QAction::trigger);
}

bool DBusMenuExporter::AboutToShow(int id)
{
    // The menu's own preparation (which items are enabled now) runs as before it shows.
    const QAction* a = id == 0 ? nullptr : action(id);
    QMenu* menu = id == 0 ? FMenu.data() : (a ? a->menu() : nullptr);
    if (menu)
        Q_EMIT menu->aboutToShow();
    // Every call counts as a change and returns true, so the panel fetches the layout again.
    ++FRevision;
    return true;
}

QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events)
{
    QList<int> unknown;
    for (const DBusMenuEvent& e : events) {
        // Id 0 passes to Event, which ignores it as it has no action; unknown non-zero ids are
        // returned to the caller.
        if (e.id != 0 && !action(e.id))
            unknown.append(e.id);
        else
            Event(e.id, e.eventId, e.data, e.timestamp);
    }
    return unknown;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    QList<int> updated;
    for (const int id : ids) {
        // Unknown ids go into idErrors; the root and every known id are reported as updated, since
        // AboutToShow always returns true.
        if (id != 0 && !action(id))
            idErrors.append(id);
        else if (AboutToShow(id))
            updated.append(id);
    }
    return updated;
}
