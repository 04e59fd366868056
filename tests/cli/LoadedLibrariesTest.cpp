#include "CliSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The commands that neither draw nor use the network load neither the GUI nor the
// network, TLS, keyring or bus libraries: their loading alone would cost more than the
// work. The loader names every object it loads (LD_DEBUG=files), also in the program a
// command hands itself to.
TEST(CliLibraries, OnlyTheCommandsThatNeedThemLoadTheGuiAndTheNetwork)
{
    const QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("user.json"));
    const QStringList env { QStringLiteral("LD_DEBUG=files"), QStringLiteral("DATORKA_USER_SETTINGS=") + settings,
        QStringLiteral("DATORKA_MACHINE_SETTINGS=") + dir.filePath(QStringLiteral("machine.json")),
        QStringLiteral("XDG_CONFIG_HOME=") + dir.path(), QStringLiteral("XDG_CACHE_HOME=") + dir.path() };
    const QStringList heavy { QStringLiteral("libQt6Network"), QStringLiteral("libqt6keychain"),
        QStringLiteral("libQt6DBus"), QStringLiteral("libQt6Gui"), QStringLiteral("libssl") };
    struct Row {
        QStringList args;
        QStringList loads; // of `heavy`; none: loads none of them
    };
    const Row rows[] = {
        { { QStringLiteral("--version") }, {} },
        { { QStringLiteral("day"), QStringLiteral("2025-03-05") }, {} },
        { { QStringLiteral("nameday"), QStringLiteral("2025-03-05") }, {} },
        { { QStringLiteral("subscriptions"), QStringLiteral("list") },
            { QStringLiteral("libQt6Network"), QStringLiteral("libqt6keychain") } },
        { { QStringLiteral("panel"), QStringLiteral("2025-03-05") }, { QStringLiteral("libQt6Gui") } },
    };
    for (const Row& row : rows) {
        const CliRun r = runCli(row.args, {}, env);
        SCOPED_TRACE(row.args.join(u' ').toStdString());
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        for (const QString& library : row.loads.isEmpty() ? heavy : row.loads)
            EXPECT_EQ(r.err.contains(QStringLiteral("file=") + library), !row.loads.isEmpty()) << library.toStdString();
    }
}
