#include "CliSupport.h"
#include "data/AnniversaryKind.h"
#include "platform/DayNumber.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class CliSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.filePath(QStringLiteral("balicky")));
        writeDataFile(file(QStringLiteral("verejne.dtx")),
            { { QDate(2000, 8, 1), akEvent, QStringLiteral("Pouť") },
                { QDate(2027, 1, 15), akReminder, QStringLiteral("Technická kontrola") } });
        writeDataFile(file(QStringLiteral("osobni.dtx")),
            { { QDate(1990, 12, 24), akBirthday, QStringLiteral("Eva Malá") },
                { QDate(1996, 2, 29), akBirthday, QStringLiteral("Přestupný Petr") } });
        writeDataFile(
            file(QStringLiteral("jine.dtx")), { { QDate(1980, 5, 5), akEvent, QStringLiteral("Jiný soubor") } });
        writeDataFile(file(QStringLiteral("balicky/rodina.imp")),
            { { QDate(1970, 10, 10), akAnniversary, QStringLiteral("Svatba rodičů") } });
        writeDataFile(file(QStringLiteral("balicky/vypnuty.imp")),
            { { QDate(1970, 10, 10), akEvent, QStringLiteral("Vypnutý balíček") } });
        auto user = RegistryRoot::fromFile(file(QStringLiteral("user.json")));
        user->writeString(
            RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), file(QStringLiteral("osobni.dtx")));
        setPackageEnabled(*user, QStringLiteral("vypnuty"), false);
        auto machine = RegistryRoot::fromFile(file(QStringLiteral("machine.json")));
        machine->writeString(
            RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), file(QStringLiteral("verejne.dtx")));
        machine->writeString(RegistryKeys::kProgram, QStringLiteral("PackagesPath"), file(QStringLiteral("balicky")));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    CliRun run(QStringList args) const
    {
        args = QStringList { "--calendar", "cz", "--today", "2025-03-05", "search" } + args;
        return runCli(args, {},
            { QStringLiteral("DATORKA_USER_SETTINGS=") + file(QStringLiteral("user.json")),
                QStringLiteral("DATORKA_MACHINE_SETTINGS=") + file(QStringLiteral("machine.json")) });
    }

    QTemporaryDir dir;
};

TEST_F(CliSearch, PrintsTheDayFound)
{
    struct Row {
        QStringList args;
        const char* found;
    };
    const Row rows[] = {
        { { "Malá" }, "2025-12-24" }, // from today
        { { "--from", "2025-12-24", "Malá" }, "2026-12-24" }, // the day itself is skipped
        { { "--up", "--from", "2025-12-24", "Malá" }, "2024-12-24" },
        { { "--from", "2025-01-01", "35." }, "2025-12-24" }, // the age is part of the line
        { { "--from", "2025-01-01", "přestupný" }, "2025-02-28" }, // 29 February in a common year
        { { "--from", "2025-01-01", "Svatba" }, "2025-10-10" }, // an enabled package
        { { "--from", "2025-01-01", "kontrola" }, "2027-01-15" }, // a reminder on its day
        { { "--from", "2025-01-01", "Jiří" }, "2025-04-24" }, // the name day
        { { "--from", "2025-01-01", "--whole", "Jan" }, "2025-06-24" },
        { { "--from", "2025-01-01", "Jan" }, "2025-05-24" },
        { { "--from", "2025-01-01", "štědrý" }, "2025-12-24" }, // the holiday
        { { "--public", "PUBLIC", "--from", "2025-01-01", "Jiný" }, "2025-05-05" },
        { { "--from", "0001-01-05", "--up", "Nový rok" }, "0001-01-01" },
    };
    for (Row row : rows) {
        row.args.replaceInStrings(QStringLiteral("PUBLIC"), file(QStringLiteral("jine.dtx")));
        SCOPED_TRACE(row.args.join(u' ').toStdString());
        const CliRun r = run(row.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.lines(), QStringList { QString::fromUtf8(row.found) });
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

// Ten years without a hit, or the end of the calendar: the message, exit 1, no question.
TEST_F(CliSearch, NotFound)
{
    const QStringList rows[] = {
        { "--from", "2025-01-01", "jiri" }, // accents are not folded
        { "--from", "2025-01-01", "--whole", "Mal" },
        { "--from", "2025-01-01", "Vypnutý" }, // a package switched off
        { "--from", "2025-01-01", "pracovního klidu" }, // the rest-day notes are not searched
        { "--from", "9999-12-25", "Malá" }, // no 24 December before the calendar ends
        { "--up", "--from", "0001-12-20", "Malá" },
    };
    for (const QStringList& args : rows) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err, QStringLiteral("Hledaný text nebyl nalezen\n"));
    }
}

TEST_F(CliSearch, WrongUse)
{
    const QStringList rows[] = {
        {},
        { "   " },
        { "" },
        { "--from", "2025-02-30", "Malá" },
        { "--from" },
        { "Malá", "Eva" },
        { "--case", "Malá" },
    };
    for (const QStringList& args : rows) {
        SCOPED_TRACE(args.join(u'|').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
