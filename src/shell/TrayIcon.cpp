#include "shell/TrayIcon.h"
#include "shell/DesktopNotifications.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , FNative(new QSystemTrayIcon(this))
{
    FCycleTimer.setInterval(kCycleInterval);
    connect(&FCycleTimer, &QTimer::timeout, this, &TrayIcon::nextFrame);
    connect(FNative, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
        else if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
    });
    connect(FNative, &QSystemTrayIcon::messageClicked, this, &TrayIcon::balloonClicked);
    setNotifications(new DesktopNotifications(this));
}

void TrayIcon::setNotifications(DesktopNotifications* notifications)
{
    if (FNotifications && FNotifications->parent() == this)
        delete FNotifications;
    FNotifications = notifications;
    connect(FNotifications, &DesktopNotifications::clicked, this, &TrayIcon::balloonClicked);
    connect(FNotifications, &DesktopNotifications::failed, this,
        [this](const QString& title, const QString& text) { showInTray(title, text, FBalloonTimeoutMs); });
}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::forDesktop(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

void TrayIcon::setIcon(const QIcon& icon)
{
    FIcon = icon;
    if (!FCycleTimer.isActive())
        FNative->setIcon(icon);
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    FNative->setContextMenu(menu);
}

void TrayIcon::setHint(const QString& hint)
{
    FHint = hint.left(kMaxHint);
    FNative->setToolTip(forDesktop(FHint));
}

void TrayIcon::setCycleIcons(bool on)
{
    if (on == FCycleTimer.isActive())
        return;
    if (on && !FFrames.isEmpty()) {
        FIconIndex = 0;
        FNative->setIcon(FFrames.first());
        FCycleTimer.start();
    } else {
        FCycleTimer.stop();
        FIconIndex = 0;
        FNative->setIcon(FIcon);
    }
}

void TrayIcon::nextFrame()
{
    if (FFrames.isEmpty())
        return;
    FIconIndex = (FIconIndex + 1) % static_cast<int>(FFrames.size());
    FNative->setIcon(FFrames.at(FIconIndex));
}

void TrayIcon::setVisible(bool visible)
{
    FVisible = visible;
    // Also without a tray now: Qt then embeds the icon in a tray that comes up later.
    FNative->setVisible(visible);
}

void TrayIcon::showBalloonHint(const QString& title, const QString& text, int timeoutSeconds)
{
    const QString t = title.left(kMaxBalloonTitle);
    const QString m = text.left(kMaxBalloonText);
    FBalloonTimeoutMs = timeoutSeconds * 1000;
    if (FNotifications->available())
        FNotifications->show(t, m, FIcon.pixmap(48).toImage(), FBalloonTimeoutMs);
    else
        showInTray(t, m, FBalloonTimeoutMs);
    Q_EMIT balloonShown(t, m);
}

void TrayIcon::showInTray(const QString& title, const QString& text, int timeoutMs)
{
    if (FNative->isVisible())
        FNative->showMessage(forDesktop(title), forDesktop(text), QSystemTrayIcon::Information, timeoutMs);
}
