/*
 * Tracks whether a tray can show the icon, from two sources: a D-Bus StatusNotifierWatcher with a
 * registered host, and on X11 the owner of the XEmbed tray selection. A service watcher reports
 * the watcher coming and going, bus signals report hosts, and asynchronous Get calls of
 * IsStatusNotifierHostRegistered settle FHost. The X11 side is polled on a timer only while X11 is
 * wanted and no watcher is present. Each change goes through update(), which emits
 * availabilityChanged only when the answer differs from the last one.
 */
#include "shell/TrayHost.h"
#include "platform/DesktopProbe.h"
#include "shell/StatusNotifierItem.h"
#include "shell/TrayIcon.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

namespace {
const QString kWatcher = QString::fromLatin1(StatusNotifierItem::kWatcherService);
const QString kWatcherPath = QString::fromLatin1(StatusNotifierItem::kWatcherPath);

bool onX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}
} // namespace

TrayIcon* TrayHost::createIcon(QObject* parent)
{
    return new TrayIcon(parent);
}

SystemTrayHost::SystemTrayHost(QObject* parent)
    : SystemTrayHost(QDBusConnection::sessionBus(), onX11(), parent)
{
}

SystemTrayHost::SystemTrayHost(const QDBusConnection& bus, bool xembed, QObject* parent)
    : TrayHost(parent)
    , FXEmbedWanted(xembed)
{
    FPoll.setInterval(kPollInterval);
    connect(&FPoll, &QTimer::timeout, this, &SystemTrayHost::poll);
    // Without a connected bus FBus stays empty and only X11 counts; every path that reaches
    // askHostRegistered starts from a connection made inside this branch.
    if (bus.isConnected() && bus.interface()) {
        FBus = bus;
        FServiceWatcher = new QDBusServiceWatcher(kWatcher, *FBus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(FServiceWatcher, &QDBusServiceWatcher::serviceRegistered, this, &SystemTrayHost::watcherAppeared);
        connect(FServiceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &SystemTrayHost::watcherGone);
        // Signals from whichever watcher owns the name, also one that comes later.
        FBus->connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
            SLOT(hostRegistered()));
        FBus->connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostUnregistered"), this,
            SLOT(hostUnregistered()));
        // At start the answer decides whether the widget starts in the tray, so it is
        // waited for (briefly).
        if (FBus->interface()->isServiceRegistered(kWatcher).value()) {
            FWatcher = true;
            // The only blocking call, capped at 1000 ms; an invalid or late reply counts as no
            // host.
            const QDBusReply<QVariant> host = FBus->call(hostQuestion(), QDBus::Block, 1000);
            FHost = host.isValid() && host.value().toBool();
        }
    }
    // FAvailable starts from the current answer without a signal, so update() emits only on later
    // changes.
    FXEmbed = xembedOwned();
    FAvailable = isAvailable();
    // Polling runs only while X11 is wanted and no watcher was found; watcherAppeared stops it.
    if (FXEmbedWanted && !FWatcher)
        FPoll.start();
}

SystemTrayHost::~SystemTrayHost() = default;

TrayIcon* SystemTrayHost::createIcon(QObject* parent)
{
    auto* icon = new TrayIcon(parent);
    if (FBus) {
        icon->setStatusNotifierBus(*FBus);
        icon->setStatusNotifierWatched(FWatcher);
        connect(this, &SystemTrayHost::statusNotifierWatchedChanged, icon, &TrayIcon::setStatusNotifierWatched);
    }
    return icon;
}

bool SystemTrayHost::isAvailable() const
{
    // A watcher alone is not enough: without a registered host nothing shows the item. An XEmbed
    // tray on its own suffices.
    return (FWatcher && FHost) || FXEmbed;
}

void SystemTrayHost::watcherAppeared()
{
    // std::exchange yields the old value, so statusNotifierWatchedChanged fires only on a real
    // change, even if registration is reported twice.
    const bool was = std::exchange(FWatcher, true);
    FPoll.stop();
    if (!was)
        Q_EMIT statusNotifierWatchedChanged(true);
    askHostRegistered();
}

void SystemTrayHost::watcherGone()
{
    // Knowledge of a host belongs to the watcher that left, so it is cleared first.
    FHost = false;
    const bool was = std::exchange(FWatcher, false);
    if (FXEmbedWanted) {
        // X11 is checked at once, not only at the next poll, so a fallback tray counts without
        // waiting a poll interval.
        FXEmbed = xembedOwned();
        FPoll.start();
    }
    if (was)
        Q_EMIT statusNotifierWatchedChanged(false);
    update();
}

void SystemTrayHost::hostRegistered()
{
    FHost = true;
    update();
}

void SystemTrayHost::hostUnregistered()
{
    // The protocol does not say whether other hosts remain: the watcher does.
    askHostRegistered();
}

QDBusMessage SystemTrayHost::hostQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

// Asked without waiting: a panel that hangs must not hold the widget.
void SystemTrayHost::askHostRegistered()
{
    // Parented to this so a reply outstanding at destruction is dropped with the host; the lambda
    // deletes it after use.
    auto* call = new QDBusPendingCallWatcher(FBus->asyncCall(hostQuestion()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QVariant> reply = *done;
        // FWatcher is checked when the reply arrives, so a reply that comes after watcherGone
        // cannot set FHost again.
        FHost = FWatcher && reply.isValid() && reply.value().toBool();
        update();
    });
}

bool SystemTrayHost::xembedOwned() const
{
    if (!FXEmbedWanted)
        return false;
    // Without an application or outside X11 there is no native interface, and the answer is false.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && DesktopProbe::xembedTrayOwned(x11->connection(), 0);
}

void SystemTrayHost::poll()
{
    FXEmbed = xembedOwned();
    update();
}

void SystemTrayHost::update()
{
    const bool now = isAvailable();
    // Repeated polls with the same answer emit nothing.
    if (now == FAvailable)
        return;
    FAvailable = now;
    Q_EMIT availabilityChanged(now);
}
