/*
 * Shows the program's icon either as a StatusNotifierItem on D-Bus or as a QSystemTrayIcon,
 * creating each lazily and feeding both from the same state: the shown icon, the hint and the
 * menu. placeIcon() chooses which one is live whenever visibility or the watcher state changes. An
 * animation swaps frames on a timer for a fixed count, then rests on one frame; setIcon during it
 * only stores the icon for afterwards. Balloons go to desktop notifications when available and
 * otherwise to the native icon's message, which is also the fallback when a notification fails.
 */
#include "shell/TrayIcon.h"
#include "shell/DesktopNotifications.h"
#include "shell/StatusNotifierItem.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{
    FCycleTimer.setParent(this); // found by its name in tests
    FCycleTimer.setObjectName(QStringLiteral("CycleTimer"));
    FCycleTimer.setInterval(kCycleInterval);
    connect(&FCycleTimer, &QTimer::timeout, this, &TrayIcon::nextFrame);
    // This object parents the default notifications, which lets setNotifications delete it when it
    // is replaced.
    setNotifications(new DesktopNotifications(this));
}

void TrayIcon::setNotifications(DesktopNotifications* notifications)
{
    // Only an object owned by this is deleted; one passed in with another parent is left to its
    // owner.
    if (FNotifications && FNotifications->parent() == this)
        delete FNotifications;
    FNotifications = notifications;
    connect(FNotifications, &DesktopNotifications::clicked, this, &TrayIcon::balloonClicked);
    connect(FNotifications, &DesktopNotifications::activationToken, this, &TrayIcon::activationTokenGiven);
    connect(FNotifications, &DesktopNotifications::failed, this,
        [this](const QString& title, const QString& text) { showInTray(title, text, FBalloonTimeoutMs); });
}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::forDesktop(const QString& text)
{
    QString out = text;
    // Only CRLF pairs become LF; lone carriage returns are kept.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

QSystemTrayIcon* TrayIcon::native()
{
    // Wayland has no X11 tray; Qt's icon there only warns.
    if (FNative || QGuiApplication::platformName() == QStringLiteral("wayland"))
        return FNative;
    // Made once on first need and given the current icon, tooltip and menu, so it starts in step
    // with the item.
    FNative = new QSystemTrayIcon(this);
    connect(FNative, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Reasons other than Trigger and DoubleClick, such as Context, emit nothing; the menu is
        // set on the icon itself.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
        else if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
    });
    connect(FNative, &QSystemTrayIcon::messageClicked, this, &TrayIcon::balloonClicked);
    FNative->setIcon(FShown);
    FNative->setToolTip(forDesktop(FHint));
    FNative->setContextMenu(FMenu);
    return FNative;
}

void TrayIcon::setStatusNotifierWatched(bool watched)
{
    FWatched = watched;
    placeIcon();
}

// The icon goes to the D-Bus tray while a watcher is there, else to the X11 tray; a
// watcher that comes back gets a new registration.
void TrayIcon::placeIcon()
{
    // All three are needed; hiding the icon or losing the watcher deletes the item, which takes
    // its name off the bus.
    const bool onBus = FVisible && FWatched && FBus;
    if (onBus && !FItem) {
        FItem = new StatusNotifierItem(*FBus, QStringLiteral("datorka"), this);
        FItem->setIcon(FShown);
        FItem->setMenu(FMenu);
        const QString tip = forDesktop(FHint);
        // The first line of the hint is the title and the rest the text: "A\nB\nC" gives title "A"
        // and text "B\nC".
        FItem->setToolTip(tip.section(u'\n', 0, 0), tip.section(u'\n', 1));
        connect(FItem, &StatusNotifierItem::activated, this, &TrayIcon::clicked);
        connect(FItem, &StatusNotifierItem::activationToken, this, &TrayIcon::activationTokenGiven);
        connect(FItem, &StatusNotifierItem::contextMenuRequested, this, [this](const QPoint& at) {
            if (FMenu)
                FMenu->popup(at);
        });
    } else if (!onBus && FItem) {
        delete std::exchange(FItem, nullptr);
    }
    // While the item exists the native icon is only hidden, not deleted. Otherwise a native icon
    // is created only when the icon should be visible; an existing one is just updated. native()
    // returns null on Wayland.
    if (FItem) {
        if (FNative)
            FNative->setVisible(false);
    } else if (FVisible || FNative) {
        // Also without a tray now: Qt then embeds the icon in a tray that comes up later.
        if (QSystemTrayIcon* icon = native())
            icon->setVisible(FVisible);
    }
}

void TrayIcon::showIcon(const QIcon& icon)
{
    FShown = icon;
    if (FItem)
        FItem->setIcon(icon);
    if (FNative)
        FNative->setIcon(icon);
}

void TrayIcon::setIcon(const QIcon& icon)
{
    FIcon = icon;
    // While cycling the new icon is only stored; setCycleIcons(false) shows it.
    if (!FCycling)
        showIcon(icon);
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    FMenu = menu;
    if (FNative)
        FNative->setContextMenu(menu);
    if (FItem)
        FItem->setMenu(menu);
}

void TrayIcon::setHint(const QString& hint)
{
    // The hint is cut to kMaxHint characters before either tray sees it.
    FHint = hint.left(kMaxHint);
    const QString tip = forDesktop(FHint);
    if (FNative)
        FNative->setToolTip(tip);
    if (FItem)
        FItem->setToolTip(tip.section(u'\n', 0, 0), tip.section(u'\n', 1));
}

void TrayIcon::setCycleIcons(bool on)
{
    // With no frames, turning on does nothing; turning on again while cycling restarts at frame 0
    // with a full count.
    if (on && !FFrames.isEmpty()) {
        FCycling = true;
        FIconIndex = 0;
        FFramesLeft = kCycleFrames;
        showIcon(FFrames.first());
        FCycleTimer.start();
    } else if (FCycling) {
        FCycling = false;
        FCycleTimer.stop();
        FIconIndex = 0;
        showIcon(FIcon);
    }
}

void TrayIcon::nextFrame()
{
    if (FFrames.isEmpty())
        return;
    // The count runs down from kCycleFrames; FCycling stays true at rest, so setIcon keeps only
    // storing until setCycleIcons(false).
    if (--FFramesLeft <= 0) {
        // At rest: no timer until the next change.
        FCycleTimer.stop();
        // With fewer frames than kRestFrame + 1, the last frame is the resting one.
        FIconIndex = qMin(kRestFrame, static_cast<int>(FFrames.size()) - 1);
    } else {
        FIconIndex = (FIconIndex + 1) % static_cast<int>(FFrames.size());
    }
    showIcon(FFrames.at(FIconIndex));
}

void TrayIcon::setVisible(bool visible)
{
    FVisible = visible;
    placeIcon();
}

void TrayIcon::showBalloonHint(const QString& title, const QString& text, int timeoutSeconds)
{
    const QString t = title.left(kMaxBalloonTitle);
    const QString m = text.left(kMaxBalloonText);
    // Kept in milliseconds for the fallback when a notification later fails.
    FBalloonTimeoutMs = timeoutSeconds * 1000;
    // The notification carries FIcon at 48 pixels, not the animation frame currently shown.
    if (FNotifications->available())
        FNotifications->show(t, m, FIcon.pixmap(48).toImage(), FBalloonTimeoutMs);
    else
        showInTray(t, m, FBalloonTimeoutMs);
    // Emitted with the cut texts whichever way they went, also when no tray could show them.
    Q_EMIT balloonShown(t, m);
}

void TrayIcon::showInTray(const QString& title, const QString& text, int timeoutMs)
{
    // A D-Bus tray draws no balloons of its own; the notification service is its way.
    if (FNative && FNative->isVisible())
        FNative->showMessage(forDesktop(title), forDesktop(text), QSystemTrayIcon::Information, timeoutMs);
}
