/*
 * Runs the built command-line program as a child process through runCli and checks its calendar
 * commands by exit code and standard output. Output is compared line by line through
 * CliRun::lines, which splits on newlines and drops the empty piece after a final newline. The
 * tests cover the day-by-day calendar listing, a table of single nameday, daytype and find-name
 * calls, the year's holiday listing, and the arguments that must be refused with exit code 2.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>

namespace {
// Joins the output lines with "|" so an answer of several lines compares against one string; empty
// output gives "" because lines() removes the lone empty piece.
std::string joined(const CliRun& r)
{
    return r.lines().join(u'|').toStdString();
}
} // namespace

TEST(CliCalendar, CalendarListsTheRowsInMaintenanceForm)
{
    // The same shape is required of both calendars.
    for (const char* cal : { "cz", "sk" }) {
        const CliRun r = runCli({ QStringLiteral("--calendar"), QString::fromLatin1(cal), QStringLiteral("calendar") });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = r.lines();
        // One row per month-day of a leap year, from 0101 to 1231.
        ASSERT_EQ(lines.size(), 366);
        EXPECT_EQ(lines.at(0).toStdString(), "0101N");
        EXPECT_EQ(lines.at(365).left(4).toStdString(), "1231");
        // lines() hides the final newline, so it is checked on the raw output.
        EXPECT_TRUE(r.out.endsWith(u'\n'));
    }
    // Without --calendar the second row is "0102 Karina", the same name the cz nameday case below
    // gives for 2 January.
    EXPECT_EQ(runCli({ QStringLiteral("calendar") }).lines().at(1).toStdString(), "0102 Karina");
    // Index 358 is 24 December: 335 days through November in a leap year plus 24 gives day 359,
    // zero-based 358.
    EXPECT_EQ(runCli({ QStringLiteral("--calendar"), QStringLiteral("sk"), QStringLiteral("calendar") })
                  .lines()
                  .at(358)
                  .toStdString(),
        "1224ŠAdam a Eva");
}

TEST(CliCalendar, Commands)
{
    struct Case {
        QStringList args;
        // Expected output with its lines joined by "|", as joined produces it.
        const char* expected; // lines joined by "|"
    };
    // Years 1 and 9999 are accepted here, while BadDatesAndUsageExitWithTwo requires 0000 and
    // 10000 to fail. The combining-accent cases must match the same names as the precomposed text.
    const Case cases[] = {
        { { "--calendar", "cz", "nameday", "2026-01-02" }, "Karina" },
        { { "--calendar", "cz", "nameday", "2026-01-01" }, "" },
        { { "--calendar", "cz", "nameday", "--watch", "Jan Novák", "2026-06-24" }, "Jan|watched: yes" },
        { { "--calendar", "cz", "nameday", "--watch", "Janek Novák", "--watch", "Eva", "2026-06-24" },
            "Jan|watched: no" },
        { { "--calendar", "sk", "nameday", "--watch", "Petra Nová", "2026-06-29" },
            "Peter a Pavol / Petra|watched: yes" },
        { { "--calendar", "cz", "daytype", "2006-04-16" }, "Boží hod|den pracovního klidu|day off: yes" },
        { { "--calendar", "cz", "daytype", "--short", "2006-04-16" }, "Boží hod|day off: yes" },
        { { "--calendar", "cz", "daytype", "2026-12-14" }, "day off: no" },
        { { "--calendar", "sk", "daytype", "2026-01-06" }, "Zjavenie Pána|Traja králi|day off: yes" },
        { { "--calendar", "cz", "daytype", "2015-04-03" }, "day off: no" },
        { { "--calendar", "cz", "daytype", "2016-03-25" }, "Velký pátek|den pracovního klidu|day off: yes" },
        { { "--calendar", "sk", "daytype", "2024-09-01" }, "Deň Ústavy SR|deň pracovného pokoja|day off: yes" },
        { { "--calendar", "sk", "daytype", "--short", "2025-09-01" }, "Deň Ústavy SR|day off: no" },
        { { "--calendar", "cz", "find-name", "jiri" }, "Jiří" },
        { { "--calendar", "sk", "find-name", "JAN NOVÁK" }, "Ján Novák" },
        { { "--calendar", "cz", "find-name", "Xyz" }, "" },
        // Accents typed as separate combining characters.
        { { "--calendar", "cz", "find-name",
              "r\xCC\x8C"
              "ehor\xCC\x8C dvor\xCC\x8C"
              "a\xCC\x81k" },
            "Řehoř Dvořák" },
        { { "--calendar", "cz", "nameday", "--watch",
              "R\xCC\x8C"
              "ehor\xCC\x8C Dvor\xCC\x8C"
              "a\xCC\x81k",
              "2026-03-12" },
            "Řehoř|watched: yes" },
        { { "--calendar", "cz", "--today", "2026-12-24", "nameday", "0001-01-02" }, "Karina" },
        { { "--calendar", "cz", "nameday", "9999-12-24" }, "Adam a Eva" },
    };
    // Every case must exit 0 and match exactly. Failure messages show the arguments, and stderr
    // for a bad exit code.
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(joined(r), c.expected) << c.args.join(u' ').toStdString();
    }
}

// The year's listing in the short form, with the law of that year.
TEST(CliCalendar, HolidaysListsTheDaysOfAYear)
{
    // Each holiday line is "date;day off yes/no;name", with alternate names separated by " | ".
    const CliRun sk = runCli(
        { QStringLiteral("--calendar"), QStringLiteral("sk"), QStringLiteral("holidays"), QStringLiteral("2026") });
    ASSERT_EQ(sk.exitCode, 0) << sk.err.toStdString();
    EXPECT_EQ(sk.lines().join(u'\n').toStdString(),
        "2026-01-01;yes;Nový rok | Deň vzniku SR\n"
        "2026-01-06;yes;Zjavenie Pána | Traja králi\n"
        "2026-04-03;yes;Veľký piatok\n"
        "2026-04-05;yes;Veľkonočná nedeľa\n"
        "2026-04-06;yes;Veľkonočný pondelok\n"
        "2026-05-01;yes;Sviatok práce\n"
        "2026-05-08;no;Deň víťazstva nad fašizmom\n"
        "2026-05-10;yes;Deň matiek\n"
        "2026-06-01;no;Medzinárodný deň detí\n"
        "2026-07-05;yes;Štátny sviatok\n"
        "2026-08-29;yes;Výročie SNP\n"
        "2026-09-01;no;Deň Ústavy SR\n"
        "2026-09-15;no;Sedembolestná Panna Mária\n"
        "2026-10-28;no;Deň vzniku samostatného česko-slovenského štátu\n"
        "2026-11-01;yes;Sviatok všetkých svätých\n"
        "2026-11-02;no;Pamiatka zosnulých\n"
        "2026-11-17;no;Deň boja za slobodu a demokraciu\n"
        "2026-12-24;yes;Štedrý deň\n"
        "2026-12-25;yes;1. sviatok vianočný\n"
        "2026-12-26;yes;2. sviatok vianočný");

    struct Case {
        const char* calendar;
        const char* year;
        // Must equal one whole output line.
        const char* line; // a line the listing has
        // Must appear nowhere in the output, not even as part of a line.
        const char* absent; // text no line has
    };
    // Years where a holiday was added, removed or renamed. Year 1 checks zero-padded years, and
    // 9999 checks that no date spills into year 10000.
    const Case cases[] = {
        { "cz", "2015", "2015-05-08;yes;Den vítězství", "Velký pátek" },
        { "cz", "2016", "2016-03-25;yes;Velký pátek", "Den osvobození" },
        { "cz", "2003", "2003-05-08;yes;Den osvobození", "Den vítězství" },
        { "cz", "2019", "2019-11-17;yes;Den boje za svobodu a demokracii a Mezinárodní den studentstva",
            "den pracovního" },
        { "sk", "2000", "2000-09-01;yes;Deň Ústavy SR", "Deň boja za slobodu" },
        { "sk", "2024", "2024-09-01;yes;Deň Ústavy SR", "deň pracovného" },
        { "cz", "1", "0001-07-06;yes;mistr Jan Hus | státní svátek", "Velký pátek" },
        { "cz", "9999", "9999-12-26;yes;2. svátek vánoční", "10000-" },
    };
    for (const Case& c : cases) {
        const CliRun r = runCli({ QStringLiteral("--calendar"), QString::fromLatin1(c.calendar),
            QStringLiteral("holidays"), QString::fromLatin1(c.year) });
        ASSERT_EQ(r.exitCode, 0) << c.calendar << " " << c.year << ": " << r.err.toStdString();
        EXPECT_TRUE(r.lines().contains(QString::fromUtf8(c.line))) << c.calendar << " " << c.year;
        EXPECT_FALSE(r.out.contains(QString::fromUtf8(c.absent))) << c.calendar << " " << c.year;
        // A plain text sort equals date order only because dates are zero-padded YYYY-MM-DD. For
        // example, "0001-07-06" sorts before "0001-12-24".
        QStringList sorted = r.lines();
        sorted.sort();
        EXPECT_EQ(sorted, r.lines()) << "date order";
    }
}

TEST(CliCalendar, BadDatesAndUsageExitWithTwo)
{
    // Out-of-range or malformed dates, an unknown calendar or command, and missing or extra
    // arguments. Years must be plain digits within 1..9999, and a value that wraps to 2026 in 32
    // bits must still be refused.
    const QStringList bad[] = {
        { "nameday", "0000-12-31" },
        { "nameday", "10000-01-01" },
        { "nameday", "2026-02-30" },
        { "nameday", "26-1-1" },
        { "daytype", "yesterday" },
        { "--today", "2026-13-01", "nameday", "2026-01-01" },
        { "--calendar", "de", "calendar" },
        { "nosuchcommand" },
        { "holidays" },
        { "holidays", "0" },
        { "holidays", "10000" },
        { "holidays", "-1" },
        { "holidays", "+2026" },
        { "holidays", "2026.5" },
        { "holidays", "4294969322" }, // 2026 after a 32-bit wrap
        { "holidays", "dvacet" },
        { "holidays", "2026", "2027" },
        { "nameday" },
    };
    // A refusal must exit 2, write nothing to stdout and explain itself on stderr.
    for (const QStringList& args : bad) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    // Help exits 0 and must name every command tested in this file.
    const CliRun help = runCli({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    for (const char* cmd : { "calendar", "nameday", "daytype", "holidays", "find-name" })
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(cmd))) << cmd;
}
