#include "shell/TrayHost.h"
#include "shell/TrayIcon.h"

#include <QSystemTrayIcon>

SystemTrayHost::SystemTrayHost(QObject* parent)
    : TrayHost(parent)
    , FAvailable(QSystemTrayIcon::isSystemTrayAvailable())
{
    FPoll.setInterval(kPollInterval);
    connect(&FPoll, &QTimer::timeout, this, &SystemTrayHost::poll);
    FPoll.start();
}

TrayIcon* TrayHost::createIcon(QObject* parent)
{
    return new TrayIcon(parent);
}

bool SystemTrayHost::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayHost::poll()
{
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now == FAvailable)
        return;
    FAvailable = now;
    Q_EMIT availabilityChanged(now);
}
