/*
 * Publishes the program's tray icon on the session bus as a StatusNotifierItem. The object is
 * registered at kItemPath under a service name unique to the process and the item, and the watcher
 * is told of it without waiting. Icons become the protocol's list of ARGB pixmaps at four sizes,
 * cached by icon cache key, and changes to icon, tooltip and title are announced through the
 * item's signals. Calls from the panel (activation, context menu, activation token) are passed on
 * as Qt signals. The menu is exported by a DBusMenuExporter only while the item is registered.
 */
#include "shell/StatusNotifierItem.h"
#include "shell/DBusMenuExporter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QImage>
#include <QPixmap>
#include <QtEndian>
#include <atomic>

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& pixmap)
{
    // Width, height and bytes go in this order, and the reader below takes them in the same order,
    // so the two must change together.
    arg.beginStructure();
    arg << pixmap.width << pixmap.height << pixmap.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& pixmap)
{
    arg.beginStructure();
    arg >> pixmap.width >> pixmap.height >> pixmap.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip)
{
    arg.beginStructure();
    arg << tip.iconName << tip.pixmaps << tip.title << tip.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip)
{
    arg.beginStructure();
    arg >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

namespace {
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
// Panels pick the picture nearest their size; these cover 16 px trays to scale 2.
constexpr int kSizes[] = { 16, 22, 32, 48 };

void registerTypes()
{
    // The initializer of a function-local static runs only on the first call, so the types are
    // registered once for all items.
    static const bool once = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    Q_UNUSED(once);
}

SniPixmap toSni(const QImage& picture)
{
    // Converted first, so every scan line holds 32-bit ARGB values whatever the source format.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    SniPixmap out { argb.width(), argb.height(), {} };
    out.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* to = reinterpret_cast<quint32*>(out.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *to++ = qToBigEndian(from[x]);
    }
    return out;
}
} // namespace

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, const QString& id, QObject* parent)
    : QObject(parent)
    , FBus(bus)
    , FId(id)
{
    registerTypes();
    // The counter keeps names apart for several items in one process: the second item of process
    // 4321 becomes org.kde.StatusNotifierItem-4321-2.
    static std::atomic<int> counter { 0 };
    const QString name
        = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // On any failure the service name stays empty, which the destructor and setMenu check.
    if (!FBus.isConnected()
        || !FBus.registerObject(QString::fromLatin1(kItemPath), this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                | QDBusConnection::ExportAllProperties)
        || !FBus.registerService(name))
        return;
    FServiceName = name;
    // Asked without waiting: a watcher that does not answer must not hold the widget.
    QDBusMessage call
        = QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
            QString::fromLatin1(kWatcherService), QStringLiteral("RegisterStatusNotifierItem"));
    call << FServiceName;
    FBus.asyncCall(call);
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (FServiceName.isEmpty())
        return;
    FBus.unregisterService(FServiceName);
    FBus.unregisterObject(QString::fromLatin1(kItemPath));
}

SniPixmaps StatusNotifierItem::pixmapsFor(const QIcon& icon)
{
    // An icon's cache key identifies the picture, so each icon is converted once. A null icon
    // gives an empty list, which is cached too.
    const auto found = FConverted.constFind(icon.cacheKey());
    if (found != FConverted.constEnd())
        return *found;
    SniPixmaps pictures;
    if (!icon.isNull())
        for (const int size : kSizes)
            pictures.append(toSni(icon.pixmap(size, size).toImage()));
    FConverted.insert(icon.cacheKey(), pictures);
    return pictures;
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    // The same picture again tells the panel nothing: no signal, no traffic.
    if (FIconKey == icon.cacheKey())
        return;
    FIconKey = icon.cacheKey();
    FPixmaps = pixmapsFor(icon);
    Q_EMIT NewIcon();
}

void StatusNotifierItem::setMenu(QMenu* menu)
{
    // The old exporter is deleted before a new one is made. Without a registered service no
    // exporter is made, and menu() reports none.
    delete std::exchange(FMenu, nullptr);
    if (menu && !FServiceName.isEmpty())
        FMenu = new DBusMenuExporter(FBus, menu, this);
}

QDBusObjectPath StatusNotifierItem::menu() const
{
    // The protocol's way of saying "no menu of the panel's drawing".
    return QDBusObjectPath(
        FMenu && FMenu->registered() ? QString::fromLatin1(DBusMenuExporter::kPath) : QStringLiteral("/NO_DBUSMENU"));
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& text)
{
    if (title == FToolTip.title && text == FToolTip.text)
        return;
    // NewToolTip follows any change, and NewTitle only a change of the title.
    const bool newTitle = title != FToolTip.title;
    FToolTip.title = title;
    FToolTip.text = text;
    Q_EMIT NewToolTip();
    if (newTitle)
        Q_EMIT NewTitle();
}

void StatusNotifierItem::Activate(int, int)
{
    Q_EMIT activated();
}

void StatusNotifierItem::SecondaryActivate(int, int)
{
    Q_EMIT activated();
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    Q_EMIT contextMenuRequested(QPoint(x, y));
}

void StatusNotifierItem::Scroll(int, const QString&)
{
}

void StatusNotifierItem::ProvideXdgActivationToken(const QString& token)
{
    Q_EMIT activationToken(token);
}
