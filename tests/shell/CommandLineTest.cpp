/*
 * Tests reading the widget's command line, running the built program without a desktop, and
 * choosing a desktop. ReadKalendoCommandLine turns the arguments and whether Qt has already taken
 * its own options into a result: whether to run on, an exit code, and text for standard output and
 * error. runKalendo starts the real program in a child process with a controlled environment.
 * FindDesktop is checked in-process: each case supplies the environment and says whether the X and
 * Wayland probes answer.
 */
#include "shell/CommandLine.h"

#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Outcome of one child run. exitCode stays -1 when the child did not exit normally, so a crash
// never matches an expected 0, 2 or 4.
struct KalendoRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the built widget program with no display at all unless a platform is given.
KalendoRun runKalendo(const QStringList& args, const QString& platform = {}, const QString& display = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With all three variables removed the child sees no desktop, so each case adds back only what
    // it needs. The rest of the system environment is kept.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    // The program path is the string macro DATORKA_KALENDO.
    p.start(QStringLiteral(DATORKA_KALENDO), args);
    // Waits at most 30 seconds; both output streams are read only after this wait.
    p.waitForFinished(30000);
    KalendoRun r;
    // exitCode() is meaningful only after a normal exit, so any other end maps to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
} // namespace

TEST(KalendoCommandLine, HelpAndVersionWinWhereverTheyStand)
{
    // qtTaken is passed as the second argument. outStart is a prefix that out must begin with, and
    // an empty prefix matches anything. err says whether any error text is expected.
    struct Case {
        QStringList args;
        bool qtTaken;
        bool run;
        int exitCode;
        const char* outStart;
        bool err;
    };
    const Case cases[] = {
        { {}, false, true, 0, "", false },
        { {}, true, true, 0, "", false },
        { { "--help" }, false, false, 0, "Použití: Kalendo", false },
        { { "-platform", "xcb", "-h" }, false, false, 0, "Použití: Kalendo", false },
        { { "--version" }, true, false, 0, "Datorka " DATORKA_VERSION "\n", false },
        // Before Qt has read its options, the values of those options are no error.
        { { "-platform", "xcb" }, false, true, 0, "", false },
        { { "--hepl" }, true, false, 2, "", true },
        { { "soubor.dtx" }, true, false, 2, "", true },
    };
    for (const Case& c : cases) {
        const KalendoCommandLine line = ReadKalendoCommandLine(c.args, c.qtTaken);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(line.run, c.run) << what;
        EXPECT_EQ(line.exitCode, c.exitCode) << what;
        const QString start = QString::fromUtf8(c.outStart);
        // Only the first start.size() characters are compared. For --version the prefix is the
        // whole expected line, "Datorka ", the version and "\n".
        EXPECT_EQ(line.out.left(start.size()).toStdString(), c.outStart) << what;
        EXPECT_EQ(!line.err.isEmpty(), c.err) << what;
        // Help and version end the run with 0, and each of them must print something.
        if (!c.run && c.exitCode == 0) {
            EXPECT_FALSE(line.out.isEmpty()) << what;
        }
    }
    const QString help = ReadKalendoCommandLine({ QStringLiteral("--help") }, false).out;
    EXPECT_TRUE(help.contains(QStringLiteral("Návratové kódy:"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("  2  chybný příkazový řádek"))) << help.toStdString();
}

// The program itself: help and version need no display; a stray argument is refused
// with 2 before any window, tray or single-instance marker exists.
TEST(KalendoCommandLine, TheProgramAnswersWithoutADisplay)
{
    // No platform is given, so help must succeed with no display at all.
    const KalendoRun help = runKalendo({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Použití: Kalendo [--help | --version]\n")))
        << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const KalendoRun version = runKalendo({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.toStdString(), "Datorka " DATORKA_VERSION "\n");

    // The offscreen platform gives the child a desktop. A 2 here, rather than the 4 the next test
    // expects when no desktop is found, shows that the stray argument ended the run.
    const KalendoRun stray = runKalendo({ QStringLiteral("--bogus") }, QStringLiteral("offscreen"));
    EXPECT_EQ(stray.exitCode, 2);
    EXPECT_TRUE(stray.out.isEmpty());
    EXPECT_TRUE(stray.err.contains(QStringLiteral("neznámý přepínač nebo argument „--bogus“")))
        << stray.err.toStdString();
}

// Without a display that answers, the program says so in plain words and ends with 4,
// instead of Qt's abort (134).
TEST(KalendoCommandLine, NoDesktopIsToldAndEndsWithFour)
{
    struct Case {
        QString platform, display;
        const char* says;
    };
    // The cases are an X display that does not answer, no display variable set at all, and xcb
    // forced without DISPLAY.
    const Case cases[] = {
        { {}, QStringLiteral(":9473"), "displej X „:9473“ neodpovídá" },
        { {}, {}, "proměnné DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny" },
        { QStringLiteral("xcb"), {}, "proměnná DISPLAY není nastavena" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // No arguments are passed, so only the desktop check can end the run.
        const KalendoRun r = runKalendo({}, c.platform, c.display);
        EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Program Datorka nenašel pracovní plochu"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

// Which desktop is taken, with displays that answer or not as each case says.
TEST(KalendoCommandLine, TheDesktopIsOneThatAnswers)
{
    struct Case {
        const char* what;
        QStringList args;
        // Read by the environment callback. value() returns an empty array for a name that is not
        // in the map.
        QMap<QByteArray, QByteArray> env;
        bool x11, wayland;
        bool found;
        // The platform FindDesktop must force, empty for none. For example, when DISPLAY and
        // WAYLAND_DISPLAY are both set and both answer, X is taken and the result is "xcb".
        QByteArray platform;
    };
    const Case cases[] = {
        { "X answers", {}, { { "DISPLAY", ":0" } }, true, false, true, "" },
        { "both answer: X", {}, { { "DISPLAY", ":0" }, { "WAYLAND_DISPLAY", "wayland-0" } }, true, true, true, "xcb" },
        { "only Wayland answers", {}, { { "DISPLAY", ":0" }, { "WAYLAND_DISPLAY", "wayland-0" } }, false, true, true,
            "" },
        { "nothing answers", {}, { { "DISPLAY", ":0" }, { "WAYLAND_DISPLAY", "wayland-0" } }, false, false, false, "" },
        { "nothing set", {}, {}, true, true, false, "" },
        { "offscreen chosen", {}, { { "QT_QPA_PLATFORM", "offscreen" } }, false, false, true, "" },
        { "-platform offscreen", { "-platform", "offscreen" }, { { "QT_QPA_PLATFORM", "xcb" } }, false, false, true,
            "" },
        { "xcb chosen, X silent", {}, { { "QT_QPA_PLATFORM", "xcb" }, { "DISPLAY", ":0" } }, false, true, false, "" },
        { "a list: the second answers", {}, { { "QT_QPA_PLATFORM", "xcb;wayland" }, { "DISPLAY", ":0" } }, false, true,
            true, "" },
        { "-display names the X display", { "-display", ":1" }, {}, true, false, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArrayList asked;
        // The callbacks are, in order, an environment lookup, an X probe that records each display
        // it is asked about, and a Wayland probe.
        const DesktopChoice choice = FindDesktop(c.args,
            { [&c](const char* name) { return c.env.value(QByteArray(name)); },
                [&c, &asked](const QByteArray& display) {
                    asked.append(display);
                    return c.x11;
                },
                [&c](const QByteArray&) { return c.wayland; } });
        EXPECT_EQ(choice.found, c.found);
        EXPECT_EQ(choice.platform, c.platform);
        // The problem text must be empty exactly when a desktop was found.
        EXPECT_EQ(choice.problem.isEmpty(), c.found) << choice.problem.toStdString();
        // The -display value must be the only display probed, even though no DISPLAY variable is
        // set.
        if (c.args.contains(QStringLiteral("-display"))) {
            EXPECT_EQ(asked, QByteArrayList { ":1" });
        }
    }
}
