#include "CliSupport.h"
#include "data/DataFile.h"
#include "data/PasswordLock.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class CliData : public ::testing::Test, protected TestFolder { };

// The example public data file: header date 1 January 2005, one birthday.
const QByteArray kExample = QByteArray::fromHex("05000000000000d1950e40"
                                                "01"
                                                "039747"
                                                "0200"
                                                "140a0000004a616e204e6f76c3a16b"
                                                "00");
} // namespace

TEST_F(CliData, EntriesOfADataFile)
{
    write("public.dtx", kExample);
    CliRun r = runCli({ "entries", "--header", path("public.dtx") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(
        r.lines(), QStringList({ "password: none", "header-date: 2005-01-01", "narozeniny;Jan Novák;1950-03-05" }));

    write("b.imp",
        WriteDataFile(PasswordDigest("x"), std::nullopt,
            { TAnniversary { 0, akNameDay, "Jana", false }, TAnniversary { 2, akReminder, "A;B", false } }));
    r = runCli({ "entries", "--header", path("b.imp") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines(),
        QStringList({ "password: digest", "header-date: none", "svátek;Jana;", "připomenutí;A;B;1900-01-01" }));

    struct Case {
        QString record;
        const char* form;
    } forms[] = { { QString(""), "empty" }, { LegacyScramble("abc"), "legacy" } };
    for (const Case& c : forms) {
        write("l.imp", WriteDataFile(c.record, std::nullopt, {}));
        r = runCli({ "entries", "--header", path("l.imp") });
        EXPECT_EQ(r.lines(), QStringList({ QStringLiteral("password: ") + c.form, "header-date: none" }));
    }
}

TEST_F(CliData, DamagedAndMissingFilesFail)
{
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        { QByteArray(), "Chyba při čtení dat" },
        { QByteArray::fromHex("0102"), "Chyba při čtení dat" },
        { QByteArray::fromHex("0200"), "Neplatná hodnota vlastnosti" },
        { QByteArray::fromHex("01020002000cffffff7f"), "Chyba při čtení dat" },
    };
    for (const Case& c : cases) {
        write("d.dtx", c.bytes);
        const CliRun r = runCli({ "entries", path("d.dtx") });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("datorka-cli: ") + c.message);
    }
    const CliRun r = runCli({ "entries", path("none.dtx") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("nelze otevřít")) << r.err.toStdString();
    EXPECT_EQ(runCli({ "entries" }).exitCode, 2);
}

TEST_F(CliData, EntriesOfATextFile)
{
    write("in.csv", "N;Jan Nov\xE1k;5.3.1950\r\nS;Jana;\r\n");
    CliRun r = runCli({ "entries", "--header", path("in.csv") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines(),
        QStringList({ "password: none", "header-date: none", "narozeniny;Jan Novák;1950-03-05", "svátek;Jana;" }));

    // UTF-8 from a spreadsheet.
    write("utf8.txt", "\xEF\xBB\xBFU;V\xC3\xBDlet;1.1.2000\n");
    r = runCli({ "entries", path("utf8.txt") });
    EXPECT_EQ(r.lines(), QStringList({ "událost;Výlet;2000-01-01" }));

    // A rejected line: its message on stderr, exit 1, no prompt.
    write("bad.txt", "N;Jan;5.3.1950\nX;Jana;\n");
    r = runCli({ "entries", path("bad.txt") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("datorka-cli: Neplatný typ záznamu na řádku 2."));
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(CliData, ConvertBothWays)
{
    write("in.txt", "N;Jan Nov\xE1k;5.3.1950\r\nV;\"a;\"\"b\"\"\";1.1.2000\r\nS;Jana;\r\n");
    CliRun r = runCli({ "convert", path("in.txt"), path("out.dtx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const DataFileContents c = ReadDataFile(read("out.dtx"));
    EXPECT_FALSE(c.passwordRecord);
    EXPECT_FALSE(c.headerDate);
    ASSERT_EQ(c.entries.size(), 3);
    EXPECT_EQ(c.entries.at(1), (TAnniversary { 36526, akAnniversary, "a;\"b\"", false }));

    // Back to text: code page 1250, CR LF, the name quoted; and it reads back the same.
    r = runCli({ "convert", path("out.dtx"), path("back.txt") });
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(read("back.txt"),
        QByteArray("narozeniny;Jan Nov\xE1k;5.3.1950\r\nv\xFDro\xE8\xED;\"a;\"\"b\"\"\";1.1.2000\r\n"
                   "sv\xE1tek;Jana;\r\n"));
    r = runCli({ "convert", path("back.txt"), path("again.dat") });
    EXPECT_EQ(read("again.dat"), read("out.dtx"));

    // The header date survives a data-to-data conversion; converting over a file keeps a backup.
    write("public.dtx", kExample);
    r = runCli({ "convert", path("public.dtx"), path("again.dat") });
    EXPECT_EQ(read("again.dat"), kExample);
    EXPECT_EQ(read("again.bak"), read("out.dtx"));
}

// The fixture holds two entries and, between them, five records this version cannot
// read (a newer kind, a date past 9999, names that are no valid text).
TEST_F(CliData, RecordsKeptUnreadAreReportedAndCarriedIntoADataFile)
{
    QFile fixture(QStringLiteral(DATORKA_SOURCE_DIR "/tests/data/fixtures/kept-unread.dtx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    write("public.dtx", bytes);

    CliRun r = runCli({ "entries", path("public.dtx") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines(), QStringList({ "narozeniny;Jan Novák;1950-03-05", "událost;Pout;1950-03-06" }));
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("datorka-cli: %1: kept unread: 5 record(s)").arg(path("public.dtx")));

    // Into a data file: every record, the unread ones after the entries, byte for byte.
    r = runCli({ "convert", path("public.dtx"), path("out.dtx") });
    EXPECT_EQ(r.exitCode, 0);
    const QByteArray out = read("out.dtx");
    const DataFileContents original = ReadDataFile(bytes);
    EXPECT_EQ(out, WriteDataFile(std::nullopt, original.headerDate, original.entries, original.unreadRecords));
    EXPECT_EQ(ReadDataFile(out).unreadRecords, original.unreadRecords);
    EXPECT_EQ(out.size(), bytes.size());

    // A text file cannot hold them: said on stderr, the entries are written.
    r = runCli({ "convert", path("public.dtx"), path("out.txt") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("%1: a text file cannot hold the 5 record(s) kept unread; they were not written")
                           .arg(path("out.txt"))))
        << r.err.toStdString();
    EXPECT_EQ(read("out.txt"), QByteArray("narozeniny;Jan Nov\xE1k;5.3.1950\r\nud\xE1lost;Pout;6.3.1950\r\n"));
}

// Names that code page 1250 cannot carry back unchanged make the text UTF-8 with a
// byte-order mark; a line break in a name is written as a space. Both are said.
TEST_F(CliData, ConvertToTextSaysHowItWroteTheNames)
{
    write("in.dtx",
        WriteDataFile(std::nullopt, std::nullopt,
            { TAnniversary { 18327, akBirthday, "RŮŽENA", false },
                TAnniversary { 18327, akBirthday, "Jan\r\nNovak", false } }));
    CliRun r = runCli({ "convert", path("in.dtx"), path("out.csv") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.split(u'\n', Qt::SkipEmptyParts),
        QStringList({ QStringLiteral("datorka-cli: %1: written as UTF-8 with a byte-order mark: in code page 1250 a "
                                     "name would not read back unchanged")
                          .arg(path("out.csv")),
            QStringLiteral("datorka-cli: %1: 1 name(s) with a line break: written with a space instead")
                .arg(path("out.csv")) }));
    EXPECT_EQ(read("out.csv"),
        QByteArray("\xEF\xBB\xBFnarozeniny;R\xC5\xAE\xC5\xBD"
                   "ENA;5.3.1950\r\nnarozeniny;Jan Novak;5.3.1950\r\n"));
    r = runCli({ "entries", path("out.csv") });
    EXPECT_EQ(r.lines(), QStringList({ "narozeniny;RŮŽENA;1950-03-05", "narozeniny;Jan Novak;1950-03-05" }));

    // Names that fit: code page 1250 as before, nothing said.
    write(
        "fits.dtx", WriteDataFile(std::nullopt, std::nullopt, { TAnniversary { 18327, akBirthday, "Žofie", false } }));
    r = runCli({ "convert", path("fits.dtx"), path("fits.txt") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(read("fits.txt"),
        QByteArray("narozeniny;\x8E"
                   "ofie;5.3.1950\r\n"));
}

TEST_F(CliData, ConvertLocksWithAPasswordFromStdin)
{
    write("public.dtx", kExample);
    CliRun r = runCli({ "convert", "--lock", "--password-stdin", path("public.dtx"), path("b.imp") }, "tajné heslo\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadDataFile(read("b.imp")).passwordRecord, PasswordDigest(QStringLiteral("tajné heslo")));
    EXPECT_FALSE(read("b.imp").contains("tajn"));
    EXPECT_FALSE(r.out.contains("tajn"));
    EXPECT_FALSE(r.err.contains("tajn"));

    r = runCli({ "convert", "--lock", path("public.dtx"), path("c.imp") });
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(read("c.imp").startsWith(QByteArray::fromHex("0600")));

    // No password on the command line; no lock on a text file.
    EXPECT_EQ(runCli({ "convert", "--password-stdin", path("public.dtx"), path("d.imp") }).exitCode, 2);
    EXPECT_EQ(runCli({ "convert", "--password", "x", path("public.dtx"), path("d.imp") }).exitCode, 2);
    EXPECT_EQ(runCli({ "convert", "--lock", path("public.dtx"), path("d.txt") }).exitCode, 2);
}

// A password the lock could not hold as typed is refused: exit 2, nothing written.
TEST_F(CliData, ConvertRefusesPasswordsTheLockCannotHold)
{
    write("public.dtx", kExample);
    struct Case {
        const char* what;
        QByteArray input;
        const char* message;
    } cases[] = {
        { "no input", QByteArray(), "the password is empty (--lock without --password-stdin locks the file for good)" },
        { "an empty line", "\r\nsecond line\n",
            "the password is empty (--lock without --password-stdin locks the file for good)" },
        { "33 characters", QByteArray(33, 'a') + "\n", "the password is longer than 32 characters" },
        { "a megabyte", QByteArray(1 << 20, 'a'), "the password is longer than 32 characters" },
        { "outside code page 1250", "\xE5\xAF\x86\xE7\xA0\x81\n",
            "the password holds characters a data file cannot store (code page 1250 only)" },
        { "no UTF-8", "\xFF\xFE\n", "the password holds characters a data file cannot store (code page 1250 only)" },
        // Nothing the password prompt cannot type: the package would be locked for good.
        { "a tab", "tajne\theslo\n",
            "the password holds control characters (tab, escape, ...) that the password prompt cannot type" },
        { "an escape", "\x1B[31mheslo\n",
            "the password holds control characters (tab, escape, ...) that the password prompt cannot type" },
        { "a NUL", QByteArray("tajne\0heslo\n", 12),
            "the password holds control characters (tab, escape, ...) that the password prompt cannot type" },
    };
    for (const Case& c : cases) {
        const CliRun r
            = runCli({ "convert", "--lock", "--password-stdin", path("public.dtx"), path("locked.imp") }, c.input);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("datorka-cli: --password-stdin: ") + c.message) << c.what;
        EXPECT_FALSE(QFile::exists(path("locked.imp"))) << c.what;
    }

    // What is accepted: 32 characters of code page 1250, also typed with combining
    // accents, which give the digest of the composed letters.
    struct Good {
        QByteArray input;
        QString password;
    } good[] = {
        { QByteArray(32, 'a'), QString(32, u'a') },
        { "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88\r\n",
            QStringLiteral("Příliš žluťoučký kůň") },
        { "Pr\xCC\x8Ci\xCC\x81li\xCC\x81\n", QStringLiteral("Přílí") },
        // A space and a soft hyphen are typed as any letter.
        { "ta\xC2\xADjne heslo\n", QStringLiteral("ta\u00ADjne heslo") },
    };
    for (const Good& g : good) {
        const CliRun r
            = runCli({ "convert", "--lock", "--password-stdin", path("public.dtx"), path("locked.imp") }, g.input);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(ReadDataFile(read("locked.imp")).passwordRecord, PasswordDigest(g.password));
    }
}

// Converting a locked file into a data file keeps its lock record as stored, also
// "locked for good" and the legacy form; a text file cannot hold it and says so.
TEST_F(CliData, ConvertKeepsTheLockOfALockedFile)
{
    const QList<TAnniversary> entries { TAnniversary { 0, akNameDay, "Jana", false } };
    const QByteArray records[] = {
        QByteArray::fromHex("0600"), // locked for good
        QByteArray::fromHex("0620") + PasswordDigest("heslo").toLatin1(),
        QByteArray::fromHex("0603") + QByteArray("\x81\x98\xFF", 3), // legacy, with bytes code page 1250 lacks
    };
    for (const QByteArray& record : records) {
        write("b.imp", record + WriteDataFile(std::nullopt, std::nullopt, entries));
        QFile::remove(path("c.imp"));
        CliRun r = runCli({ "convert", path("b.imp"), path("c.imp") });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(read("c.imp").toHex(), read("b.imp").toHex());

        r = runCli({ "convert", path("b.imp"), path("c.txt") });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err.trimmed(),
            QStringLiteral("datorka-cli: %1: a text file cannot hold the password lock of %2; written without it")
                .arg(path("c.txt"), path("b.imp")));
        EXPECT_EQ(read("c.txt"), QByteArray("sv\xE1tek;Jana;\r\n"));
    }

    // --lock replaces it.
    CliRun r = runCli({ "convert", "--lock", "--password-stdin", path("b.imp"), path("d.imp") }, "nove\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadDataFile(read("d.imp")).passwordRecord, PasswordDigest("nove"));
}

TEST_F(CliData, ConvertStopsOrSkipsBadLines)
{
    write("bad.txt", "N;Jan;5.3.1950\nN;Bez data;\nS;Jana;\n");
    CliRun r = runCli({ "convert", path("bad.txt"), path("out.dtx") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("datorka-cli: Neplatný formát data na řádku 2. „“ není platné datum"));
    EXPECT_FALSE(QFile::exists(path("out.dtx")));

    r = runCli({ "convert", "--skip-bad-lines", path("bad.txt"), path("out.dtx") });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("řádku 2")));
    EXPECT_EQ(ReadDataFile(read("out.dtx")).entries.size(), 2);
}
