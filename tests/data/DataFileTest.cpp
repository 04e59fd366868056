/*
 * Drives EntryDocument against an in-memory file system, a fixed clock and a scripted prompter to
 * test reading, writing, backups, password locks and failure handling of data files. Most tests
 * build a Fixture, put raw bytes under a path, call LoadEntries or SaveEntries and compare the
 * table rows or the written bytes, often rechecked through ReadDataFile. MemoryFileAccess also
 * records a trace of file operations, so the order of temporary-file creation, backup linking and
 * replacing is asserted exactly. One test repeats a load and save on the real disk through
 * LocalFileAccess.
 */
#include "MemoryFileAccess.h"
#include "support/ScriptedPrompter.h"

#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/EntryDocument.h"
#include "data/PasswordLock.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Turns a hex literal into bytes so file contents can be written readably in the test source.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The example public data file: header date 1 January 2005, one birthday of Jan Novák
// born 5 March 1950.
const char* kExample = "05000000000000d1950e40"
                       "01"
                       "039747"
                       "0200"
                       "140a0000004a616e204e6f76c3a16b"
                       "00";

// Bundles what EntryDocument is built from. doc is declared last, so the members passed to it are
// constructed before it.
struct Fixture {
    Regional regional { Regional::Czech };
    FixedClock clock { QDate(2024, 6, 15) };
    ScriptedPrompter prompter;
    MemoryFileAccess fs;
    EntryDocument doc { regional, clock, prompter, fs };

    // Runs LoadEntries and returns the message it throws, or an empty string when it succeeds.
    QString loadError(const QString& file, bool isPublic = true, bool takeHeader = true)
    {
        return errorOf([&] { doc.LoadEntries(file, isPublic, takeHeader); });
    }
    QString saveError(const QString& file, bool withPrivate, bool withPublic)
    {
        return errorOf([&] { doc.SaveEntries(file, withPrivate, withPublic); });
    }
    // Collects the Name cell of each row except the last, which the table keeps blank.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r + 1 < doc.table().rows(); ++r)
            out.append(doc.table().row(r).Name);
        return out;
    }
};

// The header date a public load takes when it finds none, since the fixed clock returns this day.
const double kToday = 45458; // 15 June 2024

// Same row builder as in the anniversary tests, with PUBLIC as the default flag.
TEntryRow row(const char* date, const char* type, const char* name, const char* flag = "PUBLIC")
{
    return TEntryRow { QString::fromUtf8(date), QString::fromUtf8(type), QString::fromUtf8(name),
        QString::fromUtf8(flag) };
}
} // namespace

TEST(DataFile, TheExampleLoadsAndSavesByteForByte)
{
    // Loading and then saving the public example must reproduce its bytes exactly, so both the
    // entry encoding and the header date survive a round trip.
    Fixture f;
    f.fs.files["/d/public.dtx"] = hex(kExample);
    f.doc.LoadEntries("/d/public.dtx", true, true);
    ASSERT_EQ(f.doc.table().RecordCount(), 1);
    EXPECT_EQ(f.doc.table().row(0), row("5.3.1950", "narozeniny", "Jan Novák", "PUBLIC"));
    EXPECT_EQ(f.doc.headerDate(), 38353.0);
    // A load does not mark the document modified, and isLoading is false again once it returns.
    EXPECT_FALSE(f.doc.isModified());
    EXPECT_FALSE(f.doc.isLoading());

    f.doc.SaveEntries("/d/out.dtx", false, true);
    EXPECT_EQ(f.fs.files.value("/d/out.dtx").toHex(), hex(kExample).toHex());

    // The lower-level writer gives the same bytes from the entry itself.
    const QByteArray direct = WriteDataFile(
        std::nullopt, 38353.0, { TAnniversary { 18327, akBirthday, QStringLiteral("Jan Novák"), false } });
    EXPECT_EQ(direct.toHex(), hex(kExample).toHex());
    // Reading the writer's output back finds no password record, the same header date and the one
    // entry.
    const DataFileContents c = ReadDataFile(direct);
    EXPECT_FALSE(c.passwordRecord);
    EXPECT_EQ(c.headerDate, 38353.0);
    ASSERT_EQ(c.entries.size(), 1);
    EXPECT_EQ(c.entries.at(0).Name, QStringLiteral("Jan Novák"));
}

TEST(DataFile, AnEditedDateIsSavedFromItsNewText)
{
    Fixture f;
    f.fs.files["/d/public.dtx"] = hex(kExample);
    f.doc.LoadEntries("/d/public.dtx", true, true);
    // setCell changes only the date text. The save parses that text again instead of reusing the
    // loaded date, so 6.3.1950 is stored one day later than before.
    f.doc.table().setCell(0, 0, QStringLiteral("6.3.1950"));
    f.doc.SaveEntries("/d/out.dtx", false, true);
    const DataFileContents c = ReadDataFile(f.fs.files.value("/d/out.dtx"));
    ASSERT_EQ(c.entries.size(), 1);
    EXPECT_EQ(c.entries.at(0).Date, 18328);

    // An edit to a text that is no date fails the save, whatever was loaded before.
    f.doc.table().setCell(0, 0, QStringLiteral("6.3.50"));
    EXPECT_EQ(f.saveError("/d/out.dtx", false, true).toStdString(), "'6.3.50' není platné datum");
}

TEST(DataFile, LoadOutcomes)
{
    // As the cases show, readError comes when the bytes end before the list does or a length does
    // not fit the data. invalid comes when a value of the wrong kind stands where another is
    // expected.
    const QString readError = QStringLiteral("Chyba při čtení dat");
    const QString invalid = QStringLiteral("Neplatná hodnota vlastnosti");
    struct Case {
        const char* name;
        const char* bytes;
        QString error;
        QStringList names; // rows there afterwards
        int unread = 0; // records kept unread
    } cases[] = {
        { "empty list", "0100", {}, {} },
        { "zero length", "", readError, {} },
        { "bytes after the list are ignored", "0100ffffff", {}, {} },
        { "list never ends",
            "01"
            "0200"
            "0200"
            "06014a",
            readError, { "J" } },
        { "no list begin", "0200", invalid, {} },
        { "date no integer",
            "01"
            "0601410200060141"
            "00",
            invalid, {} },
        { "name no string",
            "01"
            "0200"
            "0200"
            "0200"
            "00",
            invalid, {} },
        { "truncated name",
            "01"
            "0200"
            "0200"
            "0605414243",
            readError, {} },
        { "length past the end",
            "01"
            "0200"
            "0200"
            "0cffffff7f41"
            "00",
            readError, {} },
        { "negative length",
            "01"
            "0200"
            "0200"
            "14ffffffff41"
            "00",
            readError, {} },
        { "a name that is no UTF-8 is kept unread",
            "01"
            "0200"
            "0200"
            "1402000000c328"
            "0200"
            "0200"
            "060141"
            "00",
            {}, { "A" }, 1 },
        { "a lone surrogate is kept unread",
            "01"
            "0200"
            "0200"
            "120100000000d8"
            "00",
            {}, {}, 1 },
        { "kinds above 4 are kept unread",
            "01"
            "0200"
            "0205"
            "060141"
            "0200"
            "02ff"
            "060142"
            "0200"
            "0204"
            "060143"
            "00",
            {}, { "C" }, 2 },
        { "a date out of range is kept unread",
            "01"
            "04ffffff7f"
            "0200"
            "060141"
            "0200"
            "0204"
            "060142"
            "00",
            {}, { "B" }, 1 },
        { "rows before a failure stay",
            "01"
            "039747"
            "0200"
            "060141"
            "039747"
            "0200"
            "00",
            invalid, { "A" } },
    };
    // Each case gets a fresh Fixture, so rows, failure records and unread records do not carry
    // over between cases. Rows read before a failure stay in the table, as the last case shows.
    for (const Case& c : cases) {
        Fixture f;
        f.fs.files["/d/x.dtx"] = hex(c.bytes);
        EXPECT_EQ(f.loadError("/d/x.dtx"), c.error) << c.name;
        EXPECT_EQ(f.names(), c.names) << c.name;
        EXPECT_FALSE(f.doc.isLoading()) << c.name;
        // loadFailed follows the error exactly. Any thrown message marks the file, and a load that
        // only keeps records unread is no failure.
        EXPECT_EQ(f.doc.loadFailed("/d/x.dtx"), !c.error.isEmpty()) << c.name;
        EXPECT_EQ(f.doc.unreadCount("/d/x.dtx"), c.unread) << c.name;
    }
}

// A file with records this version cannot read between its entries (the fixture's
// comments in the test below): they survive a load, an edit and a save byte for byte.
TEST(DataFile, RecordsKeptUnreadAreWrittenBackByEverySaveOfTheirFile)
{
    // DATORKA_TEST_FIXTURES expands to a directory string literal, and the fixture is read as raw
    // bytes.
    QFile fixture(QStringLiteral(DATORKA_TEST_FIXTURES "/kept-unread.dtx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    // The unread records of the public fixture as every save of that file must write them back,
    // each with its original bytes.
    const QByteArray unread = hex("039747"
                                  "0205"
                                  "06054b696e6435" // kind 5 of a newer program
                                  "04ffffff7f"
                                  "0202"
                                  "060444617461" // a date past 9999
                                  "039747"
                                  "0200"
                                  "1402000000c328" // a name that is no UTF-8
                                  "039747"
                                  "0201"
                                  "120100000000d8" // a lone UTF-16 surrogate
                                  "039747"
                                  "1401000000ff"); // no kind, a name that is no UTF-8
    const QByteArray header = hex("05000000000000d1950e40");

    Fixture f;
    f.fs.files["/d/public.dtx"] = bytes;
    // The private file mixes one record of an unknown kind with one readable entry, so each file
    // is shown to keep its own unread records.
    f.fs.files["/d/private.dtx"] = hex("01"
                                       "039747"
                                       "0207"
                                       "060150" // kind 7
                                       "0200"
                                       "0202"
                                       "060151"
                                       "00");
    // The public load takes the header, and the private load adds its rows to the same table.
    f.doc.LoadEntries("/d/public.dtx", true, true);
    f.doc.LoadEntries("/d/private.dtx", false, false);
    EXPECT_EQ(f.names(), QStringList({ "Jan Novák", "Pout", "Q" }));
    EXPECT_EQ(f.doc.unreadCount("/d/public.dtx"), 5);
    EXPECT_EQ(f.doc.unreadCount("/d/private.dtx"), 1);
    EXPECT_FALSE(f.doc.loadFailed("/d/public.dtx"));
    // KeptUnreadText names each file with unread records by its file name and count, in the order
    // the files were loaded here.
    EXPECT_EQ(f.doc.KeptUnreadText().toStdString(),
        "Záznamy, kterým tato verze nerozumí, zůstanou beze změny: public.dtx (5), private.dtx (1)");

    // Saved unchanged: the same bytes, except that the unread records follow the entries.
    f.doc.SaveEntries("/d/public.dtx", false, true);
    const QByteArray known = hex("039747"
                                 "0200"
                                 "140a0000004a616e204e6f76c3a16b"
                                 "039847"
                                 "0202"
                                 "0604506f7574");
    // Only the position of the unread records changes: they now follow the known entries, between
    // the same opening and closing bytes as the input.
    EXPECT_EQ(f.fs.files.value("/d/public.dtx").toHex(), (header + hex("01") + known + unread + hex("00")).toHex());

    // An edit and a save of both files: each file keeps its own unread records.
    f.doc.table().setCell(1, EntryTable::ColName, QStringLiteral("Pouť"));
    f.doc.table().deleteRow(0);
    f.doc.SaveEntries("/d/public.dtx", false, true);
    f.doc.SaveEntries("/d/private.dtx", true, false);
    EXPECT_EQ(f.fs.files.value("/d/public.dtx").toHex(),
        (header + hex("0103984702021405000000506f75c5a5") + unread + hex("00")).toHex());
    // The private file's readable entry now comes first and its unread record after it.
    EXPECT_EQ(f.fs.files.value("/d/private.dtx").toHex(),
        hex("01"
            "0200"
            "0202"
            "060151"
            "039747"
            "0207"
            "060150"
            "00")
            .toHex());

    // Reading the saved file again finds the same records unread, and a package saved
    // from both (package mode writes every row) carries all six.
    EntryDocument again { f.regional, f.clock, f.prompter, f.fs };
    // A second document reading the saved file counts the same five unread records, so the save
    // kept them intact.
    again.LoadEntries("/d/public.dtx", true, true);
    EXPECT_EQ(again.unreadCount("/d/public.dtx"), 5);
    f.doc.SaveEntries("/d/all.imp", true, true);
    EXPECT_EQ(ReadDataFile(f.fs.files.value("/d/all.imp")).unreadRecords.size(), 6);

    // A text export cannot hold them and says how many it left out.
    EXPECT_EQ(f.doc.ExportEntries("/d/public.txt", false, true).unreadLeftOut, 5);
    EXPECT_EQ(f.doc.ExportEntries("/d/all.txt", true, true).unreadLeftOut, 6);

    // ClearRows forgets them, as it forgets the rows.
    f.doc.ClearRows();
    EXPECT_TRUE(f.doc.unreadRecords().isEmpty());
    EXPECT_TRUE(f.doc.KeptUnreadText().isEmpty());
}

TEST(DataFile, RecordsWithoutKindsAreBirthdaysAndGetKindsWhenSaved)
{
    Fixture f;
    // These records carry no kind. The load gives them the birthday kind, and the save writes a
    // kind for each record, so the saved bytes are longer than the loaded ones.
    f.fs.files["/d/old.dat"] = hex("01"
                                   "039747"
                                   "060341444d"
                                   "0400800000"
                                   "060142"
                                   "00");
    f.doc.LoadEntries("/d/old.dat", false, false);
    ASSERT_EQ(f.doc.table().RecordCount(), 2);
    // Loading as not public sets the PRIVATE flag on each row read.
    EXPECT_EQ(f.doc.table().row(0), row("5.3.1950", "narozeniny", "ADM", "PRIVATE"));
    EXPECT_EQ(f.doc.table().row(1).Type, QStringLiteral("narozeniny"));
    f.doc.SaveEntries("/d/new.dtx", true, false);
    EXPECT_EQ(f.fs.files.value("/d/new.dtx").toHex(),
        hex("01"
            "039747"
            "0200"
            "060341444d"
            "0400800000"
            "0200"
            "060142"
            "00")
            .toHex());
}

TEST(DataFile, MissingPublicFileTakesTodayAndFirstSaveHasNoBackup)
{
    Fixture f;
    // A public load of a file that does not exist is no failure. The table stays empty and the
    // header date comes from the clock.
    f.doc.LoadEntries("/d/public.dtx", true, true);
    EXPECT_EQ(f.doc.headerDate(), kToday);
    EXPECT_EQ(f.doc.table().RecordCount(), 0);
    EXPECT_FALSE(f.doc.loadFailed("/d/public.dtx"));
    f.doc.table().appendEntry(row("5.3.1950", "narozeniny", "Jan", "PUBLIC"));
    f.doc.SaveEntries("/d/public.dtx", false, true);
    // With no old file there is nothing to back up, so the trace has no link step. The entries go
    // to a numbered temporary name, which is flushed, closed and then put in place of the target.
    EXPECT_EQ(f.fs.trace,
        QStringList({ "create /d/public.$$$.1", "write /d/public.$$$.1", "flush /d/public.$$$.1",
            "close /d/public.$$$.1", "replace /d/public.$$$.1 -> /d/public.dtx" }));
    EXPECT_FALSE(f.fs.files.contains("/d/public.bak"));
    DataFileContents c = ReadDataFile(f.fs.files.value("/d/public.dtx"));
    EXPECT_EQ(c.headerDate, kToday);

    // A file without a header date also gives today; a private load keeps the date.
    Fixture g;
    g.fs.files["/d/p.dtx"] = hex("0100");
    g.fs.files["/d/q.dtx"] = hex("05000000000000d1950e40"
                                 "0100");
    // The header date is set first to show that a private load leaves it alone even when the file
    // has one. The later public load of a file without a header takes today.
    g.doc.setHeaderDate(1000);
    g.doc.LoadEntries("/d/q.dtx", false, false);
    EXPECT_EQ(g.doc.headerDate(), 1000.0);
    g.doc.LoadEntries("/d/p.dtx", true, true);
    EXPECT_EQ(g.doc.headerDate(), kToday);
}

TEST(DataFile, SaveKeepsTheBackup)
{
    Fixture f;
    f.fs.files["/d/data.dtx"] = hex("0100");
    f.fs.files["/d/data.bak"] = hex("ffff");
    f.fs.files["/d/data.$$$.1"] = hex("eeee"); // left by a crash: never reused
    f.doc.table().appendEntry(row("5.3.1950", "narozeniny", "Jan"));
    // The save picks .$$$.2 because .$$$.1 already exists.
    f.doc.SaveEntries("/d/data.dtx", true, true);
    // The backup is a second name of the old file; the file never leaves its name.
    EXPECT_EQ(f.fs.trace,
        QStringList({ "create /d/data.$$$.2", "write /d/data.$$$.2", "flush /d/data.$$$.2", "close /d/data.$$$.2",
            "link /d/data.dtx -> /d/data.bak.1", "replace /d/data.bak.1 -> /d/data.bak",
            "replace /d/data.$$$.2 -> /d/data.dtx" }));
    // The backup holds the old file's bytes, and the target holds the new entry.
    EXPECT_EQ(f.fs.files.value("/d/data.bak").toHex(), "0100");
    EXPECT_EQ(ReadDataFile(f.fs.files.value("/d/data.dtx")).entries.size(), 1);
    EXPECT_EQ(f.fs.files.value("/d/data.$$$.1").toHex(), "eeee");
    // Only the leftover, the backup and the target remain; the numbered backup and temporary names
    // are gone after their replace steps.
    EXPECT_EQ(f.fs.namesStartingWith("/d/data."), QStringList({ "/d/data.$$$.1", "/d/data.bak", "/d/data.dtx" }));

    // TemporaryFileName appends to the given name. BackupFileName replaces only the last extension
    // of the file name and ignores a dot in a folder name.
    EXPECT_EQ(TemporaryFileName("/d/data"), QStringLiteral("/d/data.$$$"));
    EXPECT_EQ(BackupFileName("/a.b/data"), QStringLiteral("/a.b/data.bak"));
    EXPECT_EQ(BackupFileName("/d/x.tar.imp"), QStringLiteral("/d/x.tar.bak"));
    // A file that carries the extension itself must not be replaced by its helpers.
    EXPECT_EQ(BackupFileName("/d/x.bak"), QStringLiteral("/d/x.bak.bak"));
    EXPECT_EQ(TemporaryFileName("/d/x.$$$"), QStringLiteral("/d/x.$$$.$$$"));
    // The check for the backup extension ignores case, so .BAK also gets .bak appended.
    EXPECT_EQ(BackupFileName("/d/x.BAK"), QStringLiteral("/d/x.BAK.bak"));
}

TEST(DataFile, WhichRowsAreStored)
{
    Fixture f;
    f.doc.table().appendEntries({
        row("5.3.1950", "narozeniny", "Jan Novák", "PRIVATE"),
        row("1.1.2000", "svátek", "Jana", "PUBLIC"), // stored with date 0
        row("2.2.2002", "událost", "", "PUBLIC"), // a date and no name: stored
        row("", "událost", "Bez data", "PUBLIC"), // no date: not stored
        row("", "svátek", "", "PUBLIC"), // name day without a name: not stored
        row("3.3.2003", "výročí", std::string(300, 'x').c_str(), "PUBLIC"),
    });
    // withPrivate and withPublic pick rows by their flag. A header date is written only in the
    // case that saves public rows alone.
    struct Case {
        bool withPrivate, withPublic;
        QStringList names;
        bool header;
    } cases[] = {
        { true, true, { "Jan Novák", "Jana", "", QString(300, u'x') }, false },
        { true, false, { "Jan Novák" }, false },
        { false, true, { "Jana", "", QString(300, u'x') }, true },
    };
    for (const Case& c : cases) {
        f.doc.SaveEntries("/d/o.dtx", c.withPrivate, c.withPublic);
        const DataFileContents got = ReadDataFile(f.fs.files.value("/d/o.dtx"));
        QStringList names;
        for (const TAnniversary& e : got.entries)
            names.append(e.Name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(got.headerDate.has_value(), c.header);
        f.fs.files.remove("/d/o.bak");
    }
    f.doc.SaveEntries("/d/o.dtx", true, true);
    const DataFileContents all = ReadDataFile(f.fs.files.value("/d/o.dtx"));
    // The name day keeps no date: its stored entry has date 0 whatever its date cell held.
    EXPECT_EQ(all.entries.at(1), (TAnniversary { 0, akNameDay, QStringLiteral("Jana"), false }));
    // Tag 12 for the long ASCII name, tag 20 for Jan Novák.
    EXPECT_TRUE(f.fs.files.value("/d/o.dtx").contains(hex("0c2c010000")));
    EXPECT_TRUE(f.fs.files.value("/d/o.dtx").contains(hex("140a000000")));

    // A name day row with a date reloads with an empty date cell.
    f.doc.ClearRows();
    f.doc.LoadEntries("/d/o.dtx", true, false);
    EXPECT_EQ(f.doc.table().row(1), row("", "svátek", "Jana"));

    // A row whose date cell is no date fails the save and leaves the file as it was.
    const QByteArray before = f.fs.files.value("/d/o.dtx");
    f.doc.table().appendEntry(row("31.2.2005", "narozeniny", "Bad"));
    EXPECT_EQ(f.saveError("/d/o.dtx", true, true), QStringLiteral("'31.2.2005' není platné datum"));
    EXPECT_EQ(f.fs.files.value("/d/o.dtx"), before);
    // The failed save leaves no temporary file behind either.
    EXPECT_EQ(f.fs.namesStartingWith("/d/o.$$$"), QStringList());
}

TEST(DataFile, PasswordDigestAndLegacyScramble)
{
    // Expected digests computed independently: md5(b"KRT1986MXQ" + password.encode("cp1250")).
    EXPECT_EQ(PasswordDigest(QStringLiteral("heslo")), QStringLiteral("1289192652bff878b3e521858aba7567"));
    EXPECT_EQ(PasswordDigest(QStringLiteral("Žluťoučký kůň")), QStringLiteral("43c56b65105a538b76f114a5545ee0b4"));
    EXPECT_EQ(PasswordDigest(QString()), QStringLiteral("a8f2f628982b73d09f2f57afffa58229"));

    // "ab": 'a' ^ key, then 'b' ^ scrambled 'a' ^ 2.
    const QString s = LegacyScramble(QStringLiteral("ab"));
    ASSERT_EQ(s.size(), 2);
    // encodeCp1250 turns the scrambled text back into bytes, so each character can be checked as
    // one byte against the XOR chain.
    const auto first = static_cast<std::uint8_t>('a' ^ kLegacyScrambleKey);
    EXPECT_EQ(
        encodeCp1250(s).toHex(), QByteArray(1, char(first)).toHex() + QByteArray(1, char('b' ^ first ^ 2)).toHex());
    EXPECT_EQ(LegacyScramble(QString()), QString());

    // No record is None, an empty record is Empty and a digest is Digest. Any other text is
    // Legacy, including 32 characters that are no hex digest.
    EXPECT_EQ(ClassifyPasswordRecord(std::nullopt), PasswordForm::None);
    EXPECT_EQ(ClassifyPasswordRecord(QString("")), PasswordForm::Empty);
    EXPECT_EQ(ClassifyPasswordRecord(PasswordDigest("x")), PasswordForm::Digest);
    EXPECT_EQ(ClassifyPasswordRecord(LegacyScramble("x")), PasswordForm::Legacy);
    EXPECT_EQ(ClassifyPasswordRecord(QString(32, u'X')), PasswordForm::Legacy);
}

namespace {
// Writes a file with the given password record, no header date and one birthday entry.
QByteArray lockedFile(const QString& record)
{
    return WriteDataFile(record, std::nullopt, { TAnniversary { 18327, akBirthday, QStringLiteral("Jan"), false } });
}
} // namespace

TEST(DataFile, Unlocking)
{
    const QString digest = PasswordDigest(QStringLiteral("tajne"));
    const QString legacy = LegacyScramble(QStringLiteral("tajne"));
    // A 32-character legacy record that is no digest of the typed password is still
    // compared in the legacy form.
    const QString legacy32 = LegacyScramble(QStringLiteral("0123456789abcdef0123456789abcdef"));
    struct Case {
        const char* name;
        QString record;
        std::optional<QString> typed;
        bool prompt;
        QString error;
        bool loaded;
    } cases[] = {
        { "digest, right", digest, QStringLiteral("tajne"), true, {}, true },
        { "digest, wrong", digest, QStringLiteral("Tajne"), true, "Zadané heslo nesouhlasí", false },
        { "legacy, right", legacy, QStringLiteral("tajne"), true, {}, true },
        { "legacy, wrong", legacy, QStringLiteral("tajn"), true, "Zadané heslo nesouhlasí", false },
        { "legacy of 32", legacy32, QStringLiteral("0123456789abcdef0123456789abcdef"), true, {}, true },
        { "cancelled", digest, std::nullopt, true, {}, false },
        { "locked for good", QString(""), std::nullopt, false, "Tento balíček nelze upravovat", false },
    };
    // An empty record locks the package for good: no prompt is shown and the load fails with its
    // message. Cancelling the prompt fails the load without a message, yet loadFailed still
    // records the file.
    for (const Case& c : cases) {
        Fixture f;
        f.fs.files["/p/b.imp"] = lockedFile(c.record);
        if (c.prompt)
            f.prompter.expectPassword(c.typed);
        EXPECT_EQ(f.loadError("/p/b.imp", true, false), c.error) << c.name;
        EXPECT_TRUE(f.prompter.done()) << c.name;
        EXPECT_EQ(f.doc.table().RecordCount(), c.loaded ? 1 : 0) << c.name;
        // locked() is true in the cases where a locked file was opened and loaded.
        EXPECT_EQ(f.doc.locked(), c.loaded) << c.name;
        EXPECT_EQ(f.doc.loadFailed("/p/b.imp"), !c.loaded) << c.name;
        if (c.prompt) {
            EXPECT_EQ(f.prompter.shown().at(0).caption, QStringLiteral("Ochrana balíčku"));
            EXPECT_EQ(f.prompter.shown().at(0).text, QStringLiteral("Vložte heslo opravňující vstup do balíčku:"));
        }
        if (c.loaded) {
            // The next save writes the digest form, also for a legacy record.
            f.doc.setPackageFile("/p/b.imp");
            EXPECT_TRUE(f.doc.SaveChanges());
            EXPECT_EQ(ReadDataFile(f.fs.files.value("/p/b.imp")).passwordRecord, PasswordDigest(*c.typed));
            // The typed password must not appear in the file as UTF-8 text, only through its
            // digest.
            EXPECT_FALSE(f.fs.files.value("/p/b.imp").contains(c.typed->toUtf8())) << "password in clear";
        }
    }
}

TEST(DataFile, EmptyPasswordWarningAndLockForGood)
{
    const QString warning = EntryDocumentTexts::kEmptyPasswordWarning;
    Fixture f;
    f.doc.setPackageFile("/p/b.imp");
    f.doc.table().appendEntry(row("5.3.1950", "narozeniny", "Jan"));
    // With locked set and no password known, SaveChanges first shows the empty-password warning.
    // Cancel returns false without writing, and Ok writes the file.
    f.doc.setLocked(true);
    f.prompter.expectMessage(warning, Answer::Cancel, QList<Answer> { Answer::Ok, Answer::Cancel });
    EXPECT_FALSE(f.doc.SaveChanges());
    EXPECT_FALSE(f.fs.files.contains("/p/b.imp"));
    f.prompter.expectMessage(warning, Answer::Ok);
    EXPECT_TRUE(f.doc.SaveChanges());
    EXPECT_TRUE(f.prompter.done());
    EXPECT_TRUE(f.fs.files.value("/p/b.imp").startsWith(hex("0600")));

    Fixture g;
    g.fs.files["/p/b.imp"] = f.fs.files.value("/p/b.imp");
    // A new document refuses the saved package with the locked-for-good message.
    EXPECT_EQ(g.loadError("/p/b.imp", true, false), QStringLiteral("Tento balíček nelze upravovat"));
    // What the widget reads still has the entries.
    EXPECT_EQ(ReadDataFile(g.fs.files.value("/p/b.imp")).entries.size(), 1);
}

namespace {
// Gives fixed public and private paths. Setting declinePrivate makes the private lookup throw the
// error type the document reports.
struct FixedLocations final : DataFileLocations {
    DataFilePaths currentPaths() const override { return { "/shared/Datorka.dtx", "/home/Datorka.dtx", "/p/" }; }
    QString GetPublicDataFile() override { return "/shared/Datorka.dtx"; }
    QString GetPrivateDataFile() override
    {
        if (declinePrivate)
            throw DatorkaError(QStringLiteral("Nebyl definován soubor"));
        return "/home/Datorka.dtx";
    }
    bool declinePrivate = false;
};
} // namespace

TEST(DataFile, SaveChangesOverviewModeAndImportedLock)
{
    Fixture f;
    FixedLocations locations;
    // With locations given, SaveChanges saves to both the public and the private file.
    EntryDocument doc(f.regional, f.clock, f.prompter, f.fs, &locations);
    // Importing a locked package into the personal entries asks for its password; both
    // files saved from that window then carry the same lock.
    f.fs.files["/p/b.imp"] = lockedFile(PasswordDigest(QStringLiteral("pw")));
    // The public data file is loaded first with its header. The locked package is then loaded as
    // private rows, which asks for its password.
    doc.LoadEntries(locations.GetPublicDataFile(), true, true);
    f.prompter.expectPassword(QStringLiteral("pw"));
    doc.LoadEntries("/p/b.imp", false, false);
    doc.table().appendEntry(row("1.1.2000", "událost", "Veřejná", "PUBLIC"));
    // SaveChanges writes the public file with a header date and the private file without one, both
    // with the digest of the imported password, and splits the rows by flag.
    EXPECT_TRUE(doc.SaveChanges());
    const DataFileContents pub = ReadDataFile(f.fs.files.value("/shared/Datorka.dtx"));
    const DataFileContents priv = ReadDataFile(f.fs.files.value("/home/Datorka.dtx"));
    EXPECT_EQ(pub.passwordRecord, PasswordDigest("pw"));
    EXPECT_EQ(priv.passwordRecord, PasswordDigest("pw"));
    EXPECT_EQ(pub.headerDate, kToday);
    EXPECT_FALSE(priv.headerDate);
    ASSERT_EQ(pub.entries.size(), 1);
    EXPECT_EQ(pub.entries.at(0).Name, QStringLiteral("Veřejná"));
    ASSERT_EQ(priv.entries.size(), 1);
    EXPECT_EQ(priv.entries.at(0).Name, QStringLiteral("Jan"));

    // A declined location stops SaveChanges with its message, after the public save.
    locations.declinePrivate = true;
    // The public file is removed so the assertion below shows that SaveChanges writes it again
    // before the private lookup throws.
    f.fs.files.remove("/shared/Datorka.dtx");
    EXPECT_THROW(doc.SaveChanges(), DatorkaError);
    EXPECT_TRUE(f.fs.files.contains("/shared/Datorka.dtx"));
}

// A file whose load failed part-way is recorded; saving over it is refused so that the
// entries that were not read are not lost. ClearRows starts afresh.
TEST(DataFile, PartlyReadFileIsNotOverwritten)
{
    Fixture f;
    f.fs.files["/d/public.dtx"] = hex("01"
                                      "039747"
                                      "0200"
                                      "060141"
                                      "0239");
    // The load reads one entry and then throws the read error, keeping that entry in the table.
    EXPECT_EQ(f.loadError("/d/public.dtx"), QStringLiteral("Chyba při čtení dat"));
    EXPECT_EQ(f.doc.table().RecordCount(), 1);
    EXPECT_EQ(f.doc.failedLoads(), QStringList { "/d/public.dtx" });
    // loadFailed compares paths after resolving them, so /d/../d/public.dtx counts as the same
    // file.
    EXPECT_TRUE(f.doc.loadFailed("/d/../d/public.dtx"));
    const QByteArray before = f.fs.files.value("/d/public.dtx");
    const QString error = f.saveError("/d/public.dtx", false, true);
    EXPECT_EQ(error,
        QStringLiteral("Soubor \"/d/public.dtx\" se nepodařilo celý načíst. Uložením by se ztratily "
                       "záznamy, které nebyly načteny, proto nebyl uložen."));
    EXPECT_EQ(f.fs.files.value("/d/public.dtx"), before);
    // Another file can still be written.
    EXPECT_EQ(f.saveError("/d/export.dtx", false, true), QString());
    // ClearRows also forgets failed loads, so a save over that file would no longer be refused.
    f.doc.ClearRows();
    EXPECT_TRUE(f.doc.failedLoads().isEmpty());

    // An unreadable file: the platform's message.
    Fixture g;
    g.fs.files["/d/x.dtx"] = hex("0100");
    // readDenied makes the memory file system refuse reads of that path, and the message ends with
    // the platform's error text.
    g.fs.readDenied.append("/d/x.dtx");
    EXPECT_EQ(g.loadError("/d/x.dtx"), QStringLiteral("Soubor „/d/x.dtx“ nelze otevřít. Permission denied"));
    EXPECT_TRUE(g.doc.loadFailed("/d/x.dtx"));

    // The temporary file cannot be created.
    Fixture h;
    // failCalls = { 1 } makes the first file operation fail, which for a save is creating the
    // temporary file, as the traces above show.
    h.fs.failCalls = { 1 };
    EXPECT_EQ(
        h.saveError("/d/y.dtx", true, true), QStringLiteral("Soubor „/d/y.dtx“ nelze vytvořit. Permission denied"));
}

TEST(DataFile, NestedLoadDoesNothing)
{
    // A load while one runs returns at once (the grid events of a load must not start
    // another); the scripted prompter starts a second load from inside the first.
    struct Reentrant final : Prompter {
        // doc is set only after the document is built, because the document needs the prompter
        // first.
        EntryDocument* doc = nullptr;
        int calls = 0;
        Answer message(const QString&, const QString&, MessageKind, const QList<Answer>&) override
        {
            return Answer::Ok;
        }
        std::optional<QString> password(const QString&, const QString&) override
        {
            ++calls;
            // The nested load starts while the outer load waits for the password. It must return
            // without touching the table.
            doc->LoadEntries("/d/plain.dtx", true, false);
            return QStringLiteral("pw");
        }
        std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    } prompter;
    Regional regional;
    FixedClock clock;
    MemoryFileAccess fs;
    EntryDocument doc(regional, clock, prompter, fs);
    prompter.doc = &doc;
    fs.files["/d/plain.dtx"] = WriteDataFile(std::nullopt, std::nullopt, { TAnniversary { 2, akEvent, "X", false } });
    fs.files["/d/locked.imp"] = lockedFile(PasswordDigest("pw"));
    doc.LoadEntries("/d/locked.imp", true, false);
    // The prompt ran once and the table holds only the locked package's entry, so the nested load
    // added nothing.
    EXPECT_EQ(prompter.calls, 1);
    EXPECT_EQ(doc.table().RecordCount(), 1);
    EXPECT_EQ(doc.table().row(0).Name, QStringLiteral("Jan"));
}

TEST(DataFile, OnTheRealDisk)
{
    // Works in a temporary directory on the real disk, which QTemporaryDir removes when it goes
    // out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Regional regional;
    FixedClock clock(QDate(2024, 6, 15));
    ScriptedPrompter prompter;
    EntryDocument doc(regional, clock, prompter, LocalFileAccess::instance());
    const QString file = dir.filePath("Datorka.dtx");
    doc.LoadEntries(file, true, true);
    doc.table().appendEntry(row("5.3.1950", "narozeniny", "Jan Novák"));
    doc.SaveEntries(file, false, true);
    // The first save finds no file, so no backup is made. The second save makes Datorka.bak by
    // replacing the extension.
    EXPECT_FALSE(QFile::exists(dir.filePath("Datorka.bak")));
    doc.table().appendEntry(row("", "svátek", "Jana"));
    doc.SaveEntries(file, false, true);
    EXPECT_TRUE(QFile::exists(dir.filePath("Datorka.bak")));
    // Listing hidden files as well shows that no temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "Datorka.bak", "Datorka.dtx" }));

    EntryDocument again(regional, clock, prompter, LocalFileAccess::instance());
    again.LoadEntries(file, true, true);
    EXPECT_EQ(again.table().RecordCount(), 2);
    EXPECT_EQ(again.headerDate(), kToday);
    again.ClearRows();
    // The backup holds the state before the second save, which is one entry.
    again.LoadEntries(dir.filePath("Datorka.bak"), true, true);
    EXPECT_EQ(again.table().RecordCount(), 1);

    // A folder that does not exist: the temporary file cannot be created.
    const QString message = errorOf([&] { doc.SaveEntries(dir.filePath("missing/x.dtx"), true, true); });
    EXPECT_TRUE(message.startsWith("Soubor „" + dir.filePath("missing/x.dtx") + "“ nelze vytvořit. "))
        << message.toStdString();
}
