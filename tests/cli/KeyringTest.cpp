// A server's password kept in a real desktop keyring: gnome-keyring's Secret Service on a
// private session bus, both started by the test, with a test password for the keyring.
#include "ServerSupport.h"
#include "support/PrivateBus.h"
#include "support/Radicale.h"

#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

namespace {
const QString kUser = QStringLiteral("kancelar");
const QString kPassword = QStringLiteral("Tajné heslo 1");

TEST(KeyringTest, ASubscriptionsPasswordIsKeptInTheKeyringAndReadBackFromIt)
{
    if (QString::fromUtf8(DATORKA_GNOME_KEYRING).isEmpty())
        GTEST_SKIP() << "gnome-keyring is not installed (scripts/bootstrap.sh installs it)";
    QTemporaryDir folder;
    RadicaleServer radicale { QString::fromUtf8(DATORKA_RADICALE), folder.filePath(QStringLiteral("server")) };
    if (!radicale.installed())
        GTEST_SKIP() << "radicale is not installed (scripts/bootstrap.sh installs it)";
    QDir().mkpath(folder.filePath(QStringLiteral("server")));
    ASSERT_EQ(radicale.start(kUser, kPassword), QString());

    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    const QString keyringHome = folder.filePath(QStringLiteral("keyring"));
    const QString runtime = keyringHome + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess keyring;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), keyringHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), keyringHome + QStringLiteral("/data"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    keyring.setProcessEnvironment(env);
    keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The keyring's own password on stdin unlocks it (a new one is made with it).
    keyring.start(QStringLiteral(DATORKA_GNOME_KEYRING),
        { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") });
    ASSERT_TRUE(keyring.waitForStarted(10000));
    keyring.write("heslo klíčenky");
    keyring.waitForBytesWritten(5000);
    keyring.closeWriteChannel();
    const auto stopKeyring = qScopeGuard([&] {
        keyring.terminate();
        if (!keyring.waitForFinished(5000))
            keyring.kill();
        keyring.waitForFinished(5000);
    });
    QDBusConnection watcher = bus.connect(QStringLiteral("keyring-test"));
    bool serving = false;
    for (int i = 0; i < 100 && !serving; ++i) {
        serving = watcher.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
        if (!serving)
            QThread::msleep(100);
    }
    ASSERT_TRUE(serving) << "the Secret Service did not come up on the private bus";

    const QString machine = folder.filePath(QStringLiteral("machine"));
    QDir().mkpath(machine);
    const QStringList machineWithKeyring
        = machineEnv(machine) + QStringList { QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address() };
    const auto cli = [&](const QStringList& args, const QByteArray& input = {}) {
        return runCli(args, input, machineWithKeyring);
    };
    const CliRun add
        = cli({ QStringLiteral("subscriptions"), QStringLiteral("add"), radicale.collection(), QStringLiteral("--name"),
                  QStringLiteral("Kancelář"), QStringLiteral("--user"), kUser, QStringLiteral("--password-stdin") },
            (kPassword + u'\n').toUtf8());
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    EXPECT_FALSE(add.err.contains(QStringLiteral("klíčenk"))) << add.err.toStdString();

    // The refresh asks for no password: the keyring gives the one the server wants.
    const QStringList refresh { QStringLiteral("subscriptions"), QStringLiteral("refresh") };
    const CliRun withKeyring = cli(refresh);
    EXPECT_EQ(withKeyring.exitCode, 0) << withKeyring.err.toStdString();
    EXPECT_EQ(withKeyring.lines(), QStringList { QStringLiteral("Kancelář;ok;0;") });

    // The settings name the user; no file of the program holds the password, and the
    // keyring's own file holds it only sealed.
    EXPECT_TRUE(readFile(machine + QStringLiteral("/user.json")).contains(kUser.toUtf8()));
    for (const QString& root : { machine, keyringHome }) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            EXPECT_FALSE(readFile(file).contains(kPassword.toUtf8())) << file.toStdString();
        }
    }

    // Without the keyring the server refuses: the password came from nowhere else.
    keyring.terminate();
    keyring.waitForFinished(5000);
    const CliRun without = cli(refresh);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_EQ(without.lines(),
        QStringList { QStringLiteral("Kancelář;cached;0;server chce jméno a heslo, které nesedí nebo chybí") });
}
} // namespace
