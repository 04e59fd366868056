/*
 * Starts a dbus-daemon of the test's own. It writes a session-bus config into a temporary folder,
 * which sets the bus to listen on a socket in that folder and lets any client own any name. It
 * then reads the address the daemon prints. ok() is false when the daemon did not start or print
 * its address within five seconds. connect() records each connection name, so the destructor can
 * drop those connections before it kills the daemon.
 */
#pragma once
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A session bus of the test's own: nothing reaches the user's desktop, and no service
// can be started on demand.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString config = FDir.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                    .arg(FDir.path())
                    .toUtf8());
        f.close();
        FDaemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        // With --print-address=1 the daemon writes its address to standard output, and the first
        // line is taken as the address. If either wait fails, FAddress stays empty and ok()
        // reports false.
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Drops each connection made by connect() while the daemon is still running.
        for (const QString& name : FNames)
            QDBusConnection::disconnectFromBus(name);
        FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
    bool ok() const { return !FAddress.isEmpty(); }
    // For a process of the test's own: DBUS_SESSION_BUS_ADDRESS.
    const QString& address() const { return FAddress; }
    QDBusConnection connect(const QString& name)
    {
        // The name is recorded before connecting, so the destructor disconnects it even when the
        // connection failed.
        FNames.append(name);
        return QDBusConnection::connectToBus(FAddress, name);
    }

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
    QString FAddress;
    QStringList FNames;
};
