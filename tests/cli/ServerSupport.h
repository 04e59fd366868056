#pragma once
#include "CliSupport.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <memory>

// A server process of a test on 127.0.0.1, stopped with the test.
struct ServerProcess {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    int port = 0;

    ~ServerProcess() { stop(); }
    void stop()
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
};

// A port nobody listens on right now (the server is told to take it).
inline int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The environment of one "machine": its own settings files and cache, no proxy, so the
// requests go straight to 127.0.0.1.
inline QStringList machineEnv(const QString& folder)
{
    return { QStringLiteral("DATORKA_USER_SETTINGS=") + folder + QStringLiteral("/user.json"),
        QStringLiteral("DATORKA_MACHINE_SETTINGS=") + folder + QStringLiteral("/machine.json"),
        QStringLiteral("XDG_CACHE_HOME=") + folder + QStringLiteral("/cache"),
        QStringLiteral("XDG_DATA_HOME=") + folder + QStringLiteral("/data"), QStringLiteral("http_proxy="),
        QStringLiteral("https_proxy="), QStringLiteral("HTTP_PROXY="), QStringLiteral("HTTPS_PROXY="),
        QStringLiteral("no_proxy=*"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS=disabled:") };
}

inline QString cachedCalendars(const QString& folder)
{
    return folder + QStringLiteral("/cache/datorka/calendars");
}
