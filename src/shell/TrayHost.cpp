#include "shell/TrayHost.h"

#include <QSystemTrayIcon>

SystemTrayHost::SystemTrayHost(QObject* parent)
    : TrayHost(parent)
    , FAvailable(QSystemTrayIcon::isSystemTrayAvailable())
{
    FPoll.setInterval(kPollInterval);
    connect(&FPoll, &QTimer::timeout, this, &SystemTrayHost::poll);
    FPoll.start();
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
