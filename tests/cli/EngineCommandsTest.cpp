/*
 * Runs datorka-cli with chosen arguments and settings files and checks what it prints for day,
 * today, agenda, search, settings and panel: the text lines, the JSON documents and the exit
 * codes. The CliEngine fixture builds a temporary folder in SetUp with a public and a private data
 * file, a packages folder with two packages (one switched off) and two JSON settings files that
 * point at them. Its run() puts the Czech calendar in front of every argument list and passes the
 * settings files through environment variables, so no settings outside the folder are read. Tests
 * that need another calendar or another environment call runCli directly with the same variables.
 */
#include "CliSupport.h"
#include "data/AnniversaryKind.h"
#include "platform/DayNumber.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Each test gets its own QTemporaryDir, which is removed with the fixture, so the files written in
// SetUp and by a test never reach the next test.
class CliEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The packages folder is created before anything is written, so the two .imp files below
        // have a folder to go into.
        QDir().mkpath(dir.filePath(QStringLiteral("balicky")));
        // The public file holds a yearly event from 2000 and a reminder dated 2025-12-24. Later
        // checks show that the reminder appears only in its own year.
        writeDataFile(pub(),
            { { QDate(2000, 12, 24), akEvent, QStringLiteral("Vánoce doma") },
                { QDate(2025, 12, 24), akReminder, QStringLiteral("Dárky") } });
        // The private birthday of 1990 gives the age "[35.]" on 2025-12-24 (2025 − 1990) and
        // "[36.]" a year later.
        writeDataFile(priv(), { { QDate(1990, 12, 24), akBirthday, QStringLiteral("Eva Malá") } });
        writeDataFile(dir.filePath(QStringLiteral("balicky/p.imp")),
            { { QDate(2000, 12, 24), akEvent, QStringLiteral("Z balíčku") } });
        // This package is switched off in the user settings at SetUp's end, so its entry "Vypnutý"
        // must never appear in any expected output.
        writeDataFile(dir.filePath(QStringLiteral("balicky/vypnuty.imp")),
            { { QDate(2000, 12, 24), akEvent, QStringLiteral("Vypnutý") } });
        // The private file location and the package switch go into the user settings. The public
        // file and the packages folder go into the machine settings. The settings test reads these
        // back on separate lines.
        auto user = RegistryRoot::fromFile(userFile());
        user->writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), priv());
        // The package is named by its file name without the .imp extension.
        setPackageEnabled(*user, QStringLiteral("vypnuty"), false);
        auto machine = RegistryRoot::fromFile(machineFile());
        machine->writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), pub());
        machine->writeString(
            RegistryKeys::kProgram, QStringLiteral("PackagesPath"), dir.filePath(QStringLiteral("balicky")));
    }
    QString pub() const { return dir.filePath(QStringLiteral("verejne.dtx")); }
    QString priv() const { return dir.filePath(QStringLiteral("osobni.dtx")); }
    QString userFile() const { return dir.filePath(QStringLiteral("user.json")); }
    QString machineFile() const { return dir.filePath(QStringLiteral("machine.json")); }
    // The arguments are taken by value so that the calendar option can be added to the test's own
    // copy.
    CliRun run(QStringList args) const
    {
        // "cz" is prepended first and "--calendar" second, so the list starts "--calendar cz ..."
        // ahead of any global option such as --today.
        args.prepend(QStringLiteral("cz"));
        args.prepend(QStringLiteral("--calendar"));
        return runCli(args, {},
            { QStringLiteral("DATORKA_USER_SETTINGS=") + userFile(),
                QStringLiteral("DATORKA_MACHINE_SETTINGS=") + machineFile() });
    }

    QTemporaryDir dir;
};

// --today fixes the engine's current date in every run of this test. Without it, the ages and the
// reminder would depend on the clock.
TEST_F(CliEngine, DayListsNameDayHolidayAndEveryLine)
{
    const CliRun r = run({ QStringLiteral("--today"), QStringLiteral("2025-12-24"), QStringLiteral("day"),
        QStringLiteral("2025-12-24") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The order is five header lines (date, name day, watched, holiday, day off), then the
    // entries: public, private, package. Only the birthday carries an age.
    EXPECT_EQ(r.lines(),
        (QStringList {
            QStringLiteral("date: 2025-12-24"),
            QStringLiteral("nameday: Adam a Eva"),
            QStringLiteral("watched: yes"),
            QStringLiteral("holiday: Štědrý den"),
            QStringLiteral("dayoff: yes"),
            QStringLiteral("entry: Vánoce doma"),
            QStringLiteral("entry: Dárky"),
            QStringLiteral("entry: Eva Malá [35.]"),
            QStringLiteral("entry: Z balíčku"),
        }));
    // A day outside the first window: a new window, the reminder of another year is gone.
    const CliRun later = run({ QStringLiteral("--today"), QStringLiteral("2025-12-24"), QStringLiteral("day"),
        QStringLiteral("2026-12-24") });
    ASSERT_EQ(later.exitCode, 0) << later.err.toStdString();
    // mid(5) skips the five header lines. In 2026 the age rises to 36 and the 2025 reminder drops
    // out, while the yearly event and the package entry stay.
    EXPECT_EQ(later.lines().mid(5),
        (QStringList { QStringLiteral("entry: Vánoce doma"), QStringLiteral("entry: Eva Malá [36.]"),
            QStringLiteral("entry: Z balíčku") }));
    // An ordinary day; several holiday lines are joined.
    const CliRun plain
        = run({ QStringLiteral("day"), QStringLiteral("--private"), QString(), QStringLiteral("2026-12-14") });
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // mid(2, 3) takes the watched, holiday and day-off lines. A day with no holiday still prints
    // "holiday: " with nothing after it.
    EXPECT_EQ(plain.lines().mid(2, 3),
        (QStringList { QStringLiteral("watched: no"), QStringLiteral("holiday: "), QStringLiteral("dayoff: no") }));
    const CliRun easter = run({ QStringLiteral("day"), QStringLiteral("2006-04-16") });
    // Easter Sunday 2006 has two holiday names, joined with " | " on one line. value(3) gives an
    // empty string instead of failing if fewer lines came out.
    EXPECT_EQ(easter.lines().value(3), QStringLiteral("holiday: Boží hod | den pracovního klidu"));
}

TEST_F(CliEngine, TodayPrintsTheBalloonWithoutPackages)
{
    const CliRun r = run({ QStringLiteral("--today"), QStringLiteral("2025-12-24"), QStringLiteral("today") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The balloon has a Czech header with the weekday, then the name day, the holiday and the
    // entries. The package entry "Z balíčku" is missing here, though `day` lists it for the same
    // date.
    EXPECT_EQ(r.lines(),
        (QStringList {
            QStringLiteral("Dnes je středa 24. 12. 2025"),
            QStringLiteral("Svátek má Adam a Eva"),
            QStringLiteral("Štědrý den"),
            QStringLiteral("Vánoce doma"),
            QStringLiteral("Dárky"),
            QStringLiteral("Eva Malá [35.]"),
        }));
}

// A birthday of 29 February in a common year: the tray (today), the day lines and the
// panel's following days all show it on 28 February with that year's age.
TEST_F(CliEngine, TheTwentyNinthOfFebruaryShowsOnTheTwentyEighthInACommonYear)
{
    // This replaces the private file from SetUp with a single birthday on 29 February 1996. In
    // 2025 the age is 29 (2025 − 1996), and in 2028 it is 32.
    writeDataFile(priv(), { { QDate(1996, 2, 29), akBirthday, QStringLiteral("Horymír Malý") } });
    const QStringList env { QStringLiteral("--today"), QStringLiteral("2025-02-28") };
    CliRun r = run(env + QStringList { QStringLiteral("today") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines().last(), QStringLiteral("Horymír Malý [29.]"));

    r = run(env + QStringList { QStringLiteral("day"), QStringLiteral("2025-02-28") });
    EXPECT_TRUE(r.lines().contains(QStringLiteral("entry: Horymír Malý [29.]"))) << r.out.toStdString();
    // In the leap year 2028 the birthday has a real 29 February, so it must not also appear on the
    // 28th.
    r = run(env + QStringList { QStringLiteral("day"), QStringLiteral("2028-02-28") });
    EXPECT_FALSE(r.out.contains(QStringLiteral("Horymír"))) << r.out.toStdString();
    r = run(env + QStringList { QStringLiteral("day"), QStringLiteral("2028-02-29") });
    EXPECT_TRUE(r.lines().contains(QStringLiteral("entry: Horymír Malý [32.]"))) << r.out.toStdString();

    // panel on 2025-02-27 lists the following days, so the birthday shown on the 28th must be
    // among them.
    r = run({ QStringLiteral("--today"), QStringLiteral("2025-02-27"), QStringLiteral("panel"),
        QStringLiteral("2025-02-27") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Horymír Malý [29.]"))) << r.out.toStdString();
}

// --ahead N: the balloon's lines stay as they are and are followed by the entries of the
// next N days, nearest first, with the ages of those days: over the end of a month and
// of a year, on 29 February of a common and of a leap year, in Slovak with the Slovak
// calendar; an entry of yesterday is a year away, a reminder of another year never.
TEST_F(CliEngine, TodayAheadEndsWithTheNextDays)
{
    // Each entry exercises one case. The 1 January birthday and 2 January anniversary cross the
    // year's end. The 31 December 2025 reminder shows on 2025-12-30 as tomorrow, while the 2026
    // one stays out of reach. The 29 December birthday is yesterday for 2025-12-30. The February
    // entries cross the end of January.
    writeDataFile(priv(),
        { { QDate(1976, 1, 1), akBirthday, QStringLiteral("Jan Novák") },
            { QDate(2001, 1, 2), akAnniversary, QStringLiteral("Svatba Nováků") },
            { QDate(2025, 12, 31), akReminder, QStringLiteral("Zaplatit nájem") },
            { QDate(2026, 12, 31), akReminder, QStringLiteral("Příští rok") },
            { QDate(1980, 12, 29), akBirthday, QStringLiteral("Včerejší Oslavenec") },
            { QDate(1996, 2, 29), akBirthday, QStringLiteral("Horymír Malý") },
            { QDate(1990, 2, 6), akEvent, QStringLiteral("Výročí firmy") },
            { QDate(1985, 2, 1), akBirthday, QStringLiteral("Petr Dlouhý") } });
    // For each case, `expected` is only the lines that follow the unchanged balloon, nearest day
    // first.
    const struct {
        const char* what;
        const char* calendar;
        const char* today;
        int ahead;
        QStringList expected;
    } cases[] = {
        { "end of the year", "cz", "2025-12-30", 3,
            { "Zítra: Zaplatit nájem", "Pozítří: Jan Novák [50.]", "Za 3 dny: Svatba Nováků [25.]" } },
        { "end of the month", "cz", "2025-01-30", 7, { "Pozítří: Petr Dlouhý [40.]", "Za týden: Výročí firmy" } },
        { "29 February in a common year", "cz", "2025-02-21", 7, { "Za týden: Horymír Malý [29.]" } },
        { "29 February in a leap year", "cz", "2028-02-22", 7, { "Za týden: Horymír Malý [32.]" } },
        { "yesterday's birthday is a year away", "cz", "2025-12-30", 30,
            { "Zítra: Zaplatit nájem", "Pozítří: Jan Novák [50.]", "Za 3 dny: Svatba Nováků [25.]" } },
        { "Slovak", "sk", "2025-12-30", 2, { "Zajtra: Zaplatit nájem", "Pozajtra: Jan Novák [50.]" } },
        { "none", "cz", "2025-12-30", 0, {} },
    };
    // Only the settings variables are set here, because each case passes its own --calendar.
    const QStringList env { QStringLiteral("DATORKA_USER_SETTINGS=") + userFile(),
        QStringLiteral("DATORKA_MACHINE_SETTINGS=") + machineFile() };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList common { QStringLiteral("--calendar"), QString::fromLatin1(c.calendar),
            QStringLiteral("--today"), QString::fromLatin1(c.today), QStringLiteral("today") };
        // Each case runs twice, once without --ahead, so the balloon part can be compared line for
        // line.
        const CliRun plain = runCli(common, {}, env);
        const CliRun ahead
            = runCli(common + QStringList { QStringLiteral("--ahead"), QString::number(c.ahead) }, {}, env);
        ASSERT_EQ(ahead.exitCode, 0) << ahead.err.toStdString();
        const QStringList lines = ahead.lines();
        ASSERT_GE(lines.size(), plain.lines().size());
        // first(n) must equal the plain output exactly, and sliced(n) must hold only the
        // following-day lines.
        EXPECT_EQ(lines.first(plain.lines().size()), plain.lines());
        EXPECT_EQ(lines.sliced(plain.lines().size()), c.expected);
    }
    // Per these cases, --ahead accepts 0 and 30 but not 31, a negative number or a non-number, and
    // rejects them with exit code 2.
    for (const char* wrong : { "31", "-1", "x" })
        EXPECT_EQ(run({ QStringLiteral("today"), QStringLiteral("--ahead"), QString::fromLatin1(wrong) }).exitCode, 2)
            << wrong;
}

TEST_F(CliEngine, OptionsOverrideTheStoredLocations)
{
    const QString other = dir.filePath(QStringLiteral("jiny.dtx"));
    // The anniversary of 1980 in the other file gets an age too: "[45.]" on 2025-12-24.
    writeDataFile(other, { { QDate(1980, 12, 24), akAnniversary, QStringLiteral("Svatba") } });
    // --public replaces the stored public file, and a --packages folder that does not exist leaves
    // no package entries. The private file still comes from the user settings.
    const CliRun r = run(
        { QStringLiteral("--today"), QStringLiteral("2025-12-24"), QStringLiteral("day"), QStringLiteral("--public"),
            other, QStringLiteral("--packages"), dir.filePath(QStringLiteral("none")), QStringLiteral("2025-12-24") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines().mid(5),
        (QStringList { QStringLiteral("entry: Svatba [45.]"), QStringLiteral("entry: Eva Malá [35.]") }));

    const CliRun s = run({ QStringLiteral("settings"), QStringLiteral("--private"), other });
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const QStringList lines = s.lines();
    EXPECT_EQ(lines.value(0), QStringLiteral("private data file: ") + other);
    EXPECT_EQ(lines.value(1), QStringLiteral("public data file: ") + pub());
    // The packages folder is printed with a trailing slash, although it was stored without one.
    EXPECT_EQ(lines.value(2), QStringLiteral("packages folder: ") + dir.filePath(QStringLiteral("balicky/")));
    EXPECT_EQ(lines.value(3), QStringLiteral("user settings: ") + userFile());
    EXPECT_EQ(lines.value(4), QStringLiteral("machine settings: ") + machineFile());
    // The autostart value depends on the machine, so only the label is checked.
    EXPECT_TRUE(lines.value(5).startsWith(QStringLiteral("autostart: "))) << lines.value(5).toStdString();
}

TEST_F(CliEngine, DamagedDataAndSettingsFiles)
{
    QFile f(pub());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A single-byte file is not a valid data file, so today must fail with exit code 1. The Czech
    // message names the file.
    f.write("\x07", 1);
    f.close();
    const CliRun r = run({ QStringLiteral("today") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("Nelze načíst datový soubor „%1“: Neplatný formát datového souboru").arg(pub())))
        << r.err.toStdString();

    QFile u(userFile());
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    // With the user settings unreadable, settings still ends with 0. It names the file on stderr
    // and shows an empty private location, because that location was stored only in the damaged
    // file.
    u.write("{ damaged");
    u.close();
    const CliRun s = run({ QStringLiteral("settings") });
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_TRUE(s.err.contains(userFile())) << s.err.toStdString();
    EXPECT_EQ(s.lines().value(0), QStringLiteral("private data file: "));
    QFile again(userFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("{ damaged")); // reading never rewrites it

    // A day without a date, and today with an extra argument, are both command-line errors (exit
    // 2).
    EXPECT_EQ(run({ QStringLiteral("day") }).exitCode, 2);
    EXPECT_EQ(run({ QStringLiteral("today"), QStringLiteral("extra") }).exitCode, 2);
}
// With no folder stored, datorka-cli names the packages folder the widget uses: the
// user's own, under $XDG_DATA_HOME.
TEST_F(CliEngine, WithoutAStoredFolderTheUsersPackagesFolderIsNamed)
{
    const QString data = dir.filePath(QStringLiteral("data"));
    // Settings files that do not exist yet, together with XDG_DATA_HOME pointing into the
    // temporary folder, make the default packages folder predictable.
    const CliRun s = runCli({ QStringLiteral("settings") }, {},
        { QStringLiteral("DATORKA_USER_SETTINGS=") + dir.filePath(QStringLiteral("new-user.json")),
            QStringLiteral("DATORKA_MACHINE_SETTINGS=") + dir.filePath(QStringLiteral("new-machine.json")),
            QStringLiteral("XDG_DATA_HOME=") + data });
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_TRUE(s.lines().contains(QStringLiteral("packages folder: ") + data + QStringLiteral("/datorka/balicky/")))
        << s.out.toStdString();
}
// agenda prints, in one run, the blocks `day` prints for each date of the range, one
// empty line between them: across the end of the engine's first window (today + 250
// days), into another year where the reminder is gone, and before today.
TEST_F(CliEngine, AgendaIsTheDaysOfDayInOneRun)
{
    // 2025-12-24 plus 250 days is 2026-08-31, so 28 August for 6 days runs into September past the
    // first window. 23 December 2026 for 3 days reaches the 24th without the 2025 reminder. 22
    // December 2025 starts two days before today. One day gives a single block with no empty line.
    const struct {
        const char* from;
        int days;
    } cases[] = { { "2026-08-28", 6 }, { "2026-12-23", 3 }, { "2025-12-22", 4 }, { "2025-12-24", 1 } };
    const QStringList today { QStringLiteral("--today"), QStringLiteral("2025-12-24") };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const QDate from = QDate::fromString(QString::fromLatin1(c.from), Qt::ISODate);
        QStringList expected;
        // The expected output is built from separate `day` runs, with an empty string between
        // blocks, which is how lines() returns the empty separator line.
        for (int i = 0; i < c.days; ++i) {
            const CliRun day
                = run(today + QStringList { QStringLiteral("day"), from.addDays(i).toString(Qt::ISODate) });
            ASSERT_EQ(day.exitCode, 0) << day.err.toStdString();
            if (i > 0)
                expected.append(QString());
            expected += day.lines();
        }
        const CliRun agenda = run(today
            + QStringList { QStringLiteral("agenda"), QStringLiteral("--from"), QString::fromLatin1(c.from),
                QStringLiteral("--days"), QString::number(c.days) });
        ASSERT_EQ(agenda.exitCode, 0) << agenda.err.toStdString();
        EXPECT_EQ(agenda.lines(), expected);
    }
    // Without options: seven days from today.
    const CliRun week = run(today + QStringList { QStringLiteral("agenda") });
    ASSERT_EQ(week.exitCode, 0) << week.err.toStdString();
    EXPECT_EQ(week.lines().first(), QStringLiteral("date: 2025-12-24"));
    EXPECT_EQ(week.lines().filter(QStringLiteral("date: ")).size(), 7);
    EXPECT_TRUE(week.lines().contains(QStringLiteral("date: 2025-12-30")));
}

TEST_F(CliEngine, AgendaAndFormatRejectWrongValues)
{
    // Each must exit with 2 and print nothing to stdout. --days rejects 0, 3661 and a non-number.
    // Ranges that would end after 9999-12-31 are rejected: 30 December plus 3 days, and 26
    // December with the default 7. A month 13 is rejected, and so is a plain date without --from.
    // --format rejects an unknown name, the upper-case "JSON" and an empty value.
    const QList<QStringList> wrong {
        { QStringLiteral("agenda"), QStringLiteral("--days"), QStringLiteral("0") },
        { QStringLiteral("agenda"), QStringLiteral("--days"), QStringLiteral("3661") },
        { QStringLiteral("agenda"), QStringLiteral("--days"), QStringLiteral("x") },
        { QStringLiteral("agenda"), QStringLiteral("--from"), QStringLiteral("9999-12-30"), QStringLiteral("--days"),
            QStringLiteral("3") },
        { QStringLiteral("agenda"), QStringLiteral("--from"), QStringLiteral("9999-12-26") },
        { QStringLiteral("agenda"), QStringLiteral("--from"), QStringLiteral("2025-13-01") },
        { QStringLiteral("agenda"), QStringLiteral("2025-12-24") },
        { QStringLiteral("day"), QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("2025-12-24") },
        { QStringLiteral("today"), QStringLiteral("--format"), QStringLiteral("JSON") },
        { QStringLiteral("search"), QStringLiteral("--format"), QString(), QStringLiteral("Eva") },
    };
    for (const QStringList& args : wrong) {
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
    }
    // 9999-12-30 for 2 days ends exactly on 9999-12-31, so it is accepted. An explicit "--format
    // text" gives the text output.
    const CliRun last = run({ QStringLiteral("agenda"), QStringLiteral("--from"), QStringLiteral("9999-12-30"),
        QStringLiteral("--days"), QStringLiteral("2"), QStringLiteral("--format"), QStringLiteral("text") });
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    EXPECT_EQ(last.lines().filter(QStringLiteral("date: ")).size(), 2);
}

// --format json: one document on one line whose values are those of the text output.
TEST_F(CliEngine, JsonFormatCarriesWhatTheTextSays)
{
    const QStringList today { QStringLiteral("--today"), QStringLiteral("2025-12-24") };
    const QStringList json { QStringLiteral("--format"), QStringLiteral("json") };
    // The lambda checks the exit code, a single output line and a clean parse. It still returns
    // the document after a failed EXPECT, so later checks report against what was parsed.
    const auto document = [&](const QStringList& args, int exitCode = 0) {
        const CliRun r = run(today + args + json);
        EXPECT_EQ(r.exitCode, exitCode) << args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.lines().size(), 1) << r.out.toStdString();
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        return d;
    };
    // This holds the same values as the text lines of `day`, except that the holidays are an array
    // instead of " | "-joined text and watched and dayoff are booleans.
    const QJsonObject christmas {
        { QStringLiteral("date"), QStringLiteral("2025-12-24") },
        { QStringLiteral("nameday"), QStringLiteral("Adam a Eva") },
        { QStringLiteral("watched"), true },
        { QStringLiteral("holidays"), QJsonArray { QStringLiteral("Štědrý den") } },
        { QStringLiteral("dayoff"), true },
        { QStringLiteral("entries"),
            QJsonArray { QStringLiteral("Vánoce doma"), QStringLiteral("Dárky"), QStringLiteral("Eva Malá [35.]"),
                QStringLiteral("Z balíčku") } },
    };
    EXPECT_EQ(document({ QStringLiteral("day"), QStringLiteral("2025-12-24") }).object(), christmas);

    // agenda in JSON is one array with one day object per date. The first object must equal the
    // `day` document for today.
    const QJsonArray days
        = document({ QStringLiteral("agenda"), QStringLiteral("--days"), QStringLiteral("3") }).array();
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days.at(0).toObject(), christmas);
    const QJsonObject easter = document({ QStringLiteral("day"), QStringLiteral("2006-04-16") }).object();
    EXPECT_EQ(easter.value(QStringLiteral("holidays")).toArray(),
        (QJsonArray { QStringLiteral("Boží hod"), QStringLiteral("den pracovního klidu") }));
    // A day with no entries gives an empty array; the key is still present.
    EXPECT_EQ(easter.value(QStringLiteral("entries")).toArray(), QJsonArray {});
    EXPECT_EQ(days.at(2).toObject().value(QStringLiteral("date")).toString(), QStringLiteral("2025-12-26"));
    EXPECT_EQ(days.at(2).toObject().value(QStringLiteral("watched")), QJsonValue(false));

    const CliRun text = run(today + QStringList { QStringLiteral("today") });
    const QJsonObject balloon = document({ QStringLiteral("today") }).object();
    EXPECT_EQ(balloon.value(QStringLiteral("date")).toString(), QStringLiteral("2025-12-24"));
    EXPECT_EQ(balloon.value(QStringLiteral("header")).toString(), text.lines().first());
    EXPECT_EQ(balloon.value(QStringLiteral("lines")).toArray(), QJsonArray::fromStringList(text.lines().mid(1)));

    // The event also falls on today, 2025-12-24, yet search reports the next year's date. The
    // match on today itself is not the result.
    const CliRun found = run(today + QStringList { QStringLiteral("search"), QStringLiteral("Vánoce") });
    EXPECT_EQ(found.lines(), QStringList { QStringLiteral("2026-12-24") });
    EXPECT_EQ(document({ QStringLiteral("search"), QStringLiteral("Vánoce") }).object(),
        (QJsonObject { { QStringLiteral("text"), QStringLiteral("Vánoce") },
            { QStringLiteral("found"), QStringLiteral("2026-12-24") } }));
    // Not found: the document says so (null), the exit code is still 1.
    EXPECT_EQ(document({ QStringLiteral("search"), QStringLiteral("Nikdo") }, 1).object(),
        (QJsonObject {
            { QStringLiteral("text"), QStringLiteral("Nikdo") }, { QStringLiteral("found"), QJsonValue() } }));
}

// The commands that draw nothing start no GUI platform: one that does not exist stops
// only the drawing ones, which datorka-cli hands on.
TEST_F(CliEngine, OnlyDrawingCommandsNeedAPlatform)
{
    // QT_QPA_PLATFORM names a platform that does not exist, so any command that starts a GUI
    // platform fails.
    const QStringList env { QStringLiteral("DATORKA_USER_SETTINGS=") + userFile(),
        QStringLiteral("DATORKA_MACHINE_SETTINGS=") + machineFile(), QStringLiteral("QT_QPA_PLATFORM=none-such") };
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        { { QStringLiteral("day"), QStringLiteral("2025-12-24") }, 0 },
        { { QStringLiteral("agenda"), QStringLiteral("--days"), QStringLiteral("2") }, 0 },
        { { QStringLiteral("search"), QStringLiteral("Eva") }, 0 },
        { { QStringLiteral("today") }, 0 },
        { { QStringLiteral("panel"), QStringLiteral("2025-12-24") }, -1 },
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(c.args, {}, env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        // Output must be present exactly when the exit code is 0.
        EXPECT_EQ(r.out.isEmpty(), c.exitCode != 0) << c.args.join(u' ').toStdString();
    }
}
} // namespace
