#include "CliSupport.h"

#include <gtest/gtest.h>

namespace {
std::string joined(const CliRun& r)
{
    return r.lines().join(u'|').toStdString();
}
} // namespace

TEST(CliCalendar, CalendarListsTheRowsInMaintenanceForm)
{
    for (const char* cal : { "cz", "sk" }) {
        const CliRun r = runCli({ QStringLiteral("--calendar"), QString::fromLatin1(cal), QStringLiteral("calendar") });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = r.lines();
        ASSERT_EQ(lines.size(), 366);
        EXPECT_EQ(lines.at(0).toStdString(), "0101N");
        EXPECT_EQ(lines.at(365).left(4).toStdString(), "1231");
        EXPECT_TRUE(r.out.endsWith(u'\n'));
    }
    EXPECT_EQ(runCli({ QStringLiteral("calendar") }).lines().at(1).toStdString(), "0102 Karina");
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
        const char* expected; // lines joined by "|"
    };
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
        { { "--calendar", "cz", "find-name", "jiri" }, "Jiří" },
        { { "--calendar", "sk", "find-name", "JAN NOVÁK" }, "Ján Novák" },
        { { "--calendar", "cz", "find-name", "Xyz" }, "" },
        { { "--calendar", "cz", "--today", "2026-12-24", "nameday", "0001-01-02" }, "Karina" },
        { { "--calendar", "cz", "nameday", "9999-12-24" }, "Adam a Eva" },
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(joined(r), c.expected) << c.args.join(u' ').toStdString();
    }
}

TEST(CliCalendar, BadDatesAndUsageExitWithTwo)
{
    const QStringList bad[] = {
        { "nameday", "0000-12-31" },
        { "nameday", "10000-01-01" },
        { "nameday", "2026-02-30" },
        { "nameday", "26-1-1" },
        { "daytype", "yesterday" },
        { "--today", "2026-13-01", "nameday", "2026-01-01" },
        { "--calendar", "de", "calendar" },
        { "nosuchcommand" },
        { "nameday" },
    };
    for (const QStringList& args : bad) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    const CliRun help = runCli({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    for (const char* cmd : { "calendar", "nameday", "daytype", "find-name" })
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(cmd))) << cmd;
}
