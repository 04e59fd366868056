#include "CliSupport.h"

#include <gtest/gtest.h>

// The help is Czech, names every command and tells the exit codes; the version names
// the program's number; both end with 0 and print nothing to stderr.
TEST(CliHelp, HelpAndVersionAreCzechAndEndWithZero)
{
    for (const char* flag : { "--help", "-h" }) {
        const CliRun r = runCli({ QString::fromLatin1(flag) });
        EXPECT_EQ(r.exitCode, 0) << flag;
        EXPECT_TRUE(r.err.isEmpty()) << flag;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Použití: datorka-cli "))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Návratové kódy:\n  0  hotovo\n  1  chyba dat")))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("  2  chybný příkazový řádek"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("usage"))) << r.out.toStdString();
    }
    const CliRun command = runCli({ QStringLiteral("holidays"), QStringLiteral("--help") });
    EXPECT_EQ(command.exitCode, 0);
    EXPECT_TRUE(command.out.startsWith(QStringLiteral("Použití: datorka-cli holidays YEAR")))
        << command.out.toStdString();

    // Every command's help is Czech, and a help prints no warning of Qt's (commands that
    // draw would otherwise start a platform for it).
    const QString help = runCli({ QStringLiteral("--help") }).out;
    for (const char* english : { " the ", " of ", " as ", " into ", " goes to " })
        EXPECT_FALSE(help.contains(QString::fromLatin1(english))) << english << "\n" << help.toStdString();
    for (const char* name : { "render", "panel", "day", "export-ics", "import-ics", "subscriptions", "publish" }) {
        const CliRun r = runCli({ QString::fromLatin1(name), QStringLiteral("--help") }, {},
            { QStringLiteral("XDG_RUNTIME_DIR="), QStringLiteral("QT_QPA_PLATFORM=") });
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_TRUE(r.err.isEmpty()) << name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Použití: datorka-cli ") + QString::fromLatin1(name))) << name;
    }

    const CliRun version = runCli({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.err.isEmpty());
    EXPECT_EQ(version.out.toStdString(), "datorka-cli (Datorka " DATORKA_VERSION ")\n");
}
