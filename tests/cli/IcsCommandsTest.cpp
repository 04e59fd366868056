/*
 * Checks datorka-cli's import and export of calendars and contacts: export-ics from data files,
 * import-ics into new or existing data files and text files, and import-vcf. The CliIcs fixture
 * takes its folder helpers (path, write, read) from TestFolder. Its run() fixes today at
 * 2025-06-01 and passes settings files from that folder. The tests write data files with
 * WriteDataFile, run the commands, then compare the stderr reports, the iCalendar text and the
 * entries read back with `entries` or ReadDataFile. Failed imports must leave no output file and
 * leave an existing one unchanged.
 */
#include "CliSupport.h"
#include "data/DataFile.h"
#include "data/VCard.h"
#include "platform/DayNumber.h"
#include "platform/Registry.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A name-day entry has no date, so its day number is 0. Every other kind stores DayNumber of its
// date.
TAnniversary entry(QDate date, TAnniversaryKind kind, const QString& name)
{
    return { kind == akNameDay ? 0 : static_cast<std::int32_t>(DayNumber::fromDate(date)), kind, name, false };
}

class CliIcs : public ::testing::Test, protected TestFolder {
protected:
    // Settings of their own, so that the user's never count.
    CliRun run(const QStringList& args) const
    {
        return runCli(QStringList { "--today", "2025-06-01" } + args, {},
            { QStringLiteral("DATORKA_USER_SETTINGS=") + path("user.json"),
                QStringLiteral("DATORKA_MACHINE_SETTINGS=") + path("machine.json") });
    }
    static std::string err(const CliRun& r) { return r.err.toStdString(); }
};

// Four dated public entries and one name-day entry. Without --watched the name-day entry is not
// exported, so together with the two private entries an export gives 6 events.
const QList<TAnniversary> kPublic { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"),
    entry(QDate(1952, 2, 29), akBirthday, "Eva Přestupná"), entry(QDate(2000, 6, 12), akAnniversary, "Svatba"),
    entry(QDate(1990, 12, 24), akEvent, "Vánoce"), entry({}, akNameDay, "Horymír") };
// The reminder on 29 February carries a semicolon and quotes in its name. This checks that they
// survive the export and the text output of `entries`.
const QList<TAnniversary> kPrivate { entry(QDate(2024, 2, 29), akReminder, "Jen v přestupném roce; \"letos\""),
    entry(QDate(1975, 9, 3), akBirthday, "Tomáš") };
} // namespace

TEST_F(CliIcs, ExportAndImportGiveTheSameEntries)
{
    write("verejne.dtx", WriteDataFile(std::nullopt, 38353.0, kPublic));
    write("osobni.dtx", WriteDataFile(std::nullopt, std::nullopt, kPrivate));
    CliRun r = run({ "export-ics", "--public", path("verejne.dtx"), "--private", path("osobni.dtx"), path("out.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_EQ(r.err.trimmed(),
        "datorka-cli: 1 name-day entry(ies) not exported: --watched exports the name days they highlight");
    // Of the 6 events, only the two from the private file carry CLASS:PRIVATE.
    const QByteArray ics = read("out.ics");
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 6);
    // A yearly rule with the last day of February is expected for a 29 February date, so it also
    // has a day in common years.
    EXPECT_TRUE(ics.contains("RRULE:FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2\r\n"));
    EXPECT_EQ(ics.count("CLASS:PRIVATE"), 2);

    r = run({ "import-ics", path("out.ics"), path("zpet.dtx") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_EQ(r.err.trimmed(),
        "datorka-cli: " + QDir::toNativeSeparators(path("out.ics"))
            + ": 6 entry(ies) imported, 0 component(s) skipped");
    // After the round trip, the entries come back in export order (public first, then private) and
    // without the name-day entry.
    r = run({ "entries", path("zpet.dtx") });
    EXPECT_EQ(r.lines(),
        QStringList({ "narozeniny;Jan Novák;1950-03-05", "narozeniny;Eva Přestupná;1952-02-29",
            "výročí;Svatba;2000-06-12", "událost;Vánoce;1990-12-24",
            "připomenutí;Jen v přestupném roce; \"letos\";2024-02-29", "narozeniny;Tomáš;1975-09-03" }));
    // A text file as convert writes it.
    r = run({ "import-ics", path("out.ics"), path("zpet.csv") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    // The check compares raw bytes, so the text file's encoding of the accented name is part of
    // what is tested. `entries` must then read both files the same.
    EXPECT_TRUE(read("zpet.csv").startsWith("narozeniny;Jan Nov\xe1k;")) << read("zpet.csv").toStdString();
    EXPECT_EQ(run({ "entries", path("zpet.csv") }).lines(), run({ "entries", path("zpet.dtx") }).lines());
}

// Importing into a data file that is there merges: its entries, its lock and the
// records it keeps unread stay, entries it has already are not doubled; --replace
// starts anew with the old file as the backup.
TEST_F(CliIcs, ImportIntoAnExistingDataFileMergesAndReplaceKeepsABackup)
{
    const auto day = [](int y, int m, int d) { return std::int32_t(DayNumber::fromDate(QDate(y, m, d))); };
    // A calendar with two yearly birthdays, one on 5 March 1950 and one on 1 January 1960, each
    // with its own UID.
    write("telefon.ics",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Jan\r\nCATEGORIES:narozeniny\r\nDTSTART;VALUE=DATE:"
        "19500305\r\n"
        "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Eva\r\nCATEGORIES:narozeniny\r\n"
        "DTSTART;VALUE=DATE:19600101\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QFile fixture(QStringLiteral(DATORKA_SOURCE_DIR "/tests/data/fixtures/kept-unread.dtx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // In the locked case the 1950 birthday is already in the file, so 1 entry is added and 1 is
    // already there. In the fixture case the counts follow from the fixture's own entries.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "locked, with Jan already in it",
            WriteDataFile(QStringLiteral("tajne"), 45000.0,
                { { day(1950, 3, 5), akBirthday, "Jan", false }, { day(1970, 7, 7), akEvent, "Chata", false } }) },
        { "with records kept unread", fixture.readAll() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("osobni.dtx", c.bytes);
        const DataFileContents original = ReadDataFile(c.bytes);
        QList<TAnniversary> expected = original.entries;
        // Expected entries after a merge: the original ones in their order, then each imported
        // entry not yet present.
        for (const TAnniversary& e : { TAnniversary { day(1950, 3, 5), akBirthday, "Jan", false },
                 TAnniversary { day(1960, 1, 1), akBirthday, "Eva", false } })
            if (!expected.contains(e))
                expected.append(e);
        const qsizetype added = expected.size() - original.entries.size();

        CliRun r = run({ "import-ics", path("telefon.ics"), path("osobni.dtx") });
        EXPECT_EQ(r.exitCode, 0) << err(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral(": merged into %1: %2 entry(ies) added, %3 already there")
                                       .arg(QDir::toNativeSeparators(path("osobni.dtx")))
                                       .arg(added)
                                       .arg(2 - added)))
            << err(r);
        const DataFileContents merged = ReadDataFile(read("osobni.dtx"));
        // A merge must keep the lock, the header date and the records kept unread exactly as they
        // were read from the original bytes.
        EXPECT_EQ(merged.passwordRecordValue, original.passwordRecordValue);
        EXPECT_EQ(merged.headerDate, original.headerDate);
        EXPECT_EQ(merged.unreadRecords, original.unreadRecords);
        EXPECT_EQ(merged.entries, expected);

        // The same calendar again adds nothing.
        r = run({ "import-ics", path("telefon.ics"), path("osobni.dtx") });
        EXPECT_TRUE(r.err.contains(": 0 entry(ies) added, 2 already there")) << err(r);
        EXPECT_EQ(ReadDataFile(read("osobni.dtx")).entries, expected);

        const QByteArray beforeReplace = read("osobni.dtx");
        // --replace leaves only the two calendar entries and saves the previous file, byte for
        // byte, as osobni.bak.
        r = run({ "import-ics", "--replace", path("telefon.ics"), path("osobni.dtx") });
        EXPECT_EQ(r.exitCode, 0) << err(r);
        EXPECT_EQ(ReadDataFile(read("osobni.dtx")).entries.size(), 2);
        EXPECT_EQ(read("osobni.bak"), beforeReplace);
    }
}

TEST_F(CliIcs, RecordsKeptUnreadAreCountedNotExported)
{
    // A record of a newer program's kind 9, kept byte for byte by the reader.
    const QByteArray unread = QByteArray::fromHex("0300010209060158");
    // One entry and the same unread record twice. The export reports 2 records it could not
    // export, and writes 1 event.
    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, { kPublic.first() }, { unread, unread }));
    // An empty --private value leaves the private file out, so only the public file counts.
    const CliRun r = run({ "export-ics", "--public", path("verejne.dtx"), "--private", "", path("out.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_EQ(r.err.trimmed(),
        "datorka-cli: " + QDir::toNativeSeparators(path("verejne.dtx")) + ": kept unread, not exported: 2 record(s)");
    EXPECT_EQ(read("out.ics").count("BEGIN:VEVENT"), 1);
}

TEST_F(CliIcs, WatchedNameDaysAndPackagesWhenAskedFor)
{
    write("verejne.dtx", WriteDataFile(std::nullopt, std::nullopt, kPublic));
    write("balicky/rodina.imp",
        WriteDataFile(std::nullopt, std::nullopt, { entry(QDate(2001, 1, 1), akEvent, "Z balíčku") }));
    write("balicky/vypnuty.imp",
        WriteDataFile(std::nullopt, std::nullopt, { entry(QDate(2001, 1, 1), akEvent, "Vypnutý") }));
    // The switch is written to the fixture's user.json, which run() passes to the program, and the
    // RegistryRoot is dropped before any run.
    auto user = RegistryRoot::fromFile(path("user.json"));
    setPackageEnabled(*user, QStringLiteral("vypnuty"), false);
    user.reset();

    CliRun r = run({ "--calendar", "cz", "export-ics", "--public", path("verejne.dtx"), "--private", "", "--watched",
        "--packages", path("balicky"), path("out.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_TRUE(r.err.isEmpty()) << err(r);
    const QByteArray ics = read("out.ics");
    // The birthdays of Jan and Eva and the name-day entry of Horymír: three name days,
    // each with its person.
    EXPECT_TRUE(ics.contains("SUMMARY:Jan Novák – narozeniny\r\n"));
    EXPECT_TRUE(ics.contains("SUMMARY:Svátek: Jan Novák\r\n"));
    EXPECT_TRUE(ics.contains("SUMMARY:Svátek: Eva Přestupná\r\n"));
    EXPECT_TRUE(ics.contains("SUMMARY:Svátek: Horymír\r\n"));
    EXPECT_TRUE(ics.contains("SUMMARY:Z balíčku\r\n"));
    EXPECT_TRUE(ics.contains("CATEGORIES:Balíček rodina\r\n"));
    EXPECT_FALSE(ics.contains("Vypnutý"));
    // 4 dated public entries, 3 name days (two from birthdays, one from the name-day entry) and 1
    // package entry from the enabled package: 8 events.
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 4 + 3 + 1);
    // The Slovak calendar titles them in Slovak, also without --watched.
    r = run({ "--calendar", "sk", "export-ics", "--public", path("verejne.dtx"), "--private", "", "--watched",
        path("sk.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    // The Slovak calendar has no day for Horymír.
    EXPECT_EQ(r.err.trimmed(),
        "datorka-cli: 1 name-day entry(ies) not exported: the name-day calendar has no day for their names");
    EXPECT_TRUE(read("sk.ics").contains("SUMMARY:Jan Novák – narodeniny\r\n"));
    EXPECT_TRUE(read("sk.ics").contains("SUMMARY:Meniny: Eva Přestupná\r\n"));
    r = run({ "--calendar", "sk", "export-ics", "--public", path("verejne.dtx"), "--private", "", path("sk2.ics") });
    // Without --watched, birthdays are still titled in Slovak.
    EXPECT_TRUE(read("sk2.ics").contains("SUMMARY:Eva Přestupná – narodeniny\r\n"));

    // A package that cannot be read is skipped with its reason, as the display skips
    // it; the rest is exported.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("balicky/roura.imp")).constData(), 0600), 0);
    write("balicky/poskozeny.imp", "DTK?");
    r = run({ "--calendar", "cz", "export-ics", "--public", path("verejne.dtx"), "--private", "", "--watched",
        "--packages", path("balicky"), path("out3.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    const QStringList said = r.err.trimmed().split(u'\n');
    ASSERT_EQ(said.size(), 2) << err(r);
    EXPECT_TRUE(said.at(0).startsWith(QStringLiteral("datorka-cli: package skipped: ") + path("balicky/poskozeny.imp")))
        << err(r);
    EXPECT_EQ(said.at(1),
        QStringLiteral(
            "datorka-cli: package skipped: Soubor „%1“ nelze otevřít. Je to pojmenovaná roura (FIFO), ne soubor.")
            .arg(path("balicky/roura.imp")));
    EXPECT_EQ(read("out3.ics").count("BEGIN:VEVENT"), 4 + 3 + 1);

    // Without --packages the packages folder of the settings is not exported.
    auto machine = RegistryRoot::fromFile(path("machine.json"));
    // The stored folder points at the same packages, but without --packages only the 4 public
    // events are exported.
    machine->writeString(RegistryKeys::kProgram, QStringLiteral("PackagesPath"), path("balicky"));
    machine.reset();
    r = run({ "export-ics", "--public", path("verejne.dtx"), "--private", "", path("out2.ics") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_EQ(read("out2.ics").count("BEGIN:VEVENT"), 4);
}

// Escape sequences in a file (here in a UID, which the skip message quotes) reach the
// terminal escaped, never raw.
TEST_F(CliIcs, ControlCharactersFromTheFileAreShownEscaped)
{
    // The same event is written twice, so its UID repeats and import-ics reports the duplicate,
    // quoting the UID that holds the escape bytes.
    const QByteArray event = "BEGIN:VEVENT\r\nUID:\x1B]0;owned\x07\x1B[2J\r\nDTSTAMP:20250101T000000Z\r\n"
                             "DTSTART;VALUE=DATE:20250305\r\nSUMMARY:X\r\nEND:VEVENT\r\n";
    write("escape.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + event + event + "END:VCALENDAR\r\n");
    const CliRun r = run({ "import-ics", path("escape.ics"), path("out.txt") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("UID \\x1B]0;owned\\x07\\x1B[2J se opakuje"))) << err(r);
    // Every character on stderr is either a newline or at least 0x20, so no raw control byte
    // reaches the terminal.
    for (const QChar c : r.err)
        EXPECT_TRUE(c == u'\n' || c.unicode() >= 0x20) << "raw control character " << int(c.unicode());
}

TEST_F(CliIcs, SkippedComponentsAreNamedAndCounted)
{
    const QString file = QStringLiteral(DATORKA_SOURCE_DIR "/tests/data/fixtures/ics/web-calendar.ics");
    const CliRun r = run({ "import-ics", file, path("out.dtx") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    const QString at = QStringLiteral("datorka-cli: ") + QDir::toNativeSeparators(file) + QStringLiteral(": ");
    // Each skipped component gets its own line with its summary and the reason, and a final line
    // gives the totals: 2 imported, 3 skipped.
    EXPECT_EQ(r.err.split(u'\n', Qt::SkipEmptyParts),
        QStringList({ at + "skipped \"Zubař\": událost s časem, ne celodenní",
            at + "skipped \"Vynést koš\": opakuje se týdně, ne jednou ročně",
            at
                + "skipped \"Narozeniny – Petra Svobodová (oslava o den později)\": změna jednoho výskytu opakované "
                  "události",
            at + "2 entry(ies) imported, 3 component(s) skipped" }))
        << err(r);
    EXPECT_EQ(run({ "entries", path("out.dtx") }).lines(),
        QStringList({ "narozeniny;Petra Svobodová;1985-04-12", "připomenutí;Odevzdat daňové přiznání;2025-04-01" }));
}

TEST_F(CliIcs, BadInputWritesNothing)
{
    // An existing data file whose bytes must stay the same after every failed import.
    write("stary.dtx", WriteDataFile(std::nullopt, std::nullopt, { kPublic.first() }));
    const QByteArray before = read("stary.dtx");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "text.ics", "Jan;5.3.1950\r\n", "Soubor není ve formátu iCalendar." },
        { "cut.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19500305\r\n",
            "Soubor ve formátu iCalendar je neúplný: končí uvnitř komponenty, chybí její END." },
        { "long.ics", "BEGIN:VCALENDAR\r\nX-A:" + QByteArray(2 * 1024 * 1024, 'a') + "\r\nEND:VCALENDAR\r\n",
            "Soubor ve formátu iCalendar má příliš dlouhý řádek (více než 1048576 bajtů)." },
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        // Each bad input is tried against a new output and an existing one. Both runs must fail
        // with the same message; the new file must not appear and the old one must keep its bytes.
        for (const char* out : { "novy.dtx", "stary.dtx" }) {
            const CliRun r = run({ "import-ics", path(c.name), path(out) });
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_EQ(r.err.trimmed(), "datorka-cli: " + QDir::toNativeSeparators(path(c.name)) + ": " + c.message)
                << c.name;
        }
        EXPECT_FALSE(QFile::exists(path("novy.dtx"))) << c.name;
        EXPECT_EQ(read("stary.dtx"), before) << c.name;
    }
    CliRun r = run({ "import-ics", path("chybi.ics"), path("novy.dtx") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("chybi.ics")) << err(r);

    // A damaged data file fails the export, naming the file; nothing is written.
    write("poskozeny.dtx", QByteArray::fromHex("0102"));
    r = run({ "export-ics", "--public", path("poskozeny.dtx"), "--private", "", path("out.ics") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.err.trimmed(), "datorka-cli: " + QDir::toNativeSeparators(path("poskozeny.dtx")) + ": Chyba při čtení dat");
    EXPECT_FALSE(QFile::exists(path("out.ics")));

    // Each of these exits with 2: a missing output, no arguments, an unknown option, export-ics
    // without an output, and export-ics with two positional paths.
    for (const QStringList& args : { QStringList { "import-ics", path("a.ics") }, QStringList { "import-ics" },
             QStringList { "import-ics", "--x", path("a.ics"), path("b.dtx") }, QStringList { "export-ics" },
             QStringList { "export-ics", "a.ics", "b.ics" } })
        EXPECT_EQ(run(args).exitCode, 2) << args.join(u' ').toStdString();
}

// An address book into a data file: the birthdays, a birthday without a year as an
// event, the contacts skipped on stderr with their reasons; a second import adds nothing;
// a file that is no address book writes nothing.
TEST_F(CliIcs, ContactsImportAndMergeIntoADataFile)
{
    // Three contacts: one with a full birthday, one with a birthday without a year (29 February),
    // and one with no date, which is skipped with its reason.
    write("kontakty.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jan Novák\r\nBDAY:1950-03-05\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva\r\nBDAY:--0229\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bez data\r\nEND:VCARD\r\n");
    CliRun r = run({ "import-vcf", path("kontakty.vcf"), path("osobni.dtx") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    const QString shown = QDir::toNativeSeparators(path("kontakty.vcf"));
    EXPECT_EQ(r.err.trimmed().split(u'\n'),
        QStringList({ "datorka-cli: " + shown + ": skipped \"Bez data\": nemá datum narození ani výročí",
            "datorka-cli: " + shown + ": 2 entry(ies) imported, 1 contact(s) skipped" }));
    // The birthday without a year becomes an event named with "(narozeniny)" on 2000-02-29, a leap
    // year in which 29 February exists.
    EXPECT_EQ(run({ "entries", path("osobni.dtx") }).lines(),
        QStringList({ "narozeniny;Jan Novák;1950-03-05", "událost;Eva (narozeniny);2000-02-29" }));

    // A second import of the same contacts merges into the file, adds nothing and keeps its 2
    // entries.
    r = run({ "import-vcf", path("kontakty.vcf"), path("osobni.dtx") });
    EXPECT_EQ(r.exitCode, 0) << err(r);
    EXPECT_TRUE(r.err.contains(": 0 entry(ies) added, 2 already there")) << err(r);
    EXPECT_EQ(run({ "entries", path("osobni.dtx") }).lines().size(), 2);

    // A calendar saved under a .vcf name is not an address book. The import fails with the vCard
    // message and creates no output file.
    write("kalendar.vcf", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    r = run({ "import-vcf", path("kalendar.vcf"), path("novy.dtx") });
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(VCardTexts::kVcfNotVCard)) << err(r);
    EXPECT_FALSE(QFile::exists(path("novy.dtx")));
}
