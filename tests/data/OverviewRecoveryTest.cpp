/*
 * Tests that OverviewRecovery writes a Kept snapshot to a file and reads it back unchanged, keeps
 * its folder and file closed to other users, reports damaged files without touching them, and
 * reports a folder it cannot create. someEdits builds the fixture, expectSame compares two
 * snapshots field by field, and modeOf reads permission bits. Each test works in its own fresh
 * TestFolder.
 */
#include "data/OverviewRecovery.h"
#include "platform/FileAccess.h"
#include "support/ErrorOf.h"
#include "support/Files.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The 07777 mask drops the file-type bits, so a directory's mode compares directly with a plain
// value such as mode_t(0700).
mode_t modeOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Built anew on every call, so a snapshot read back from the file can be compared against an
// independent copy. It covers empty cells, both flags, a cell with quotes, semicolon, tab and
// newline, and unread bytes that include NUL and 0xff.
OverviewRecovery::Kept someEdits()
{
    OverviewRecovery::Kept kept;
    kept.savedAt = QDateTime(QDate(2026, 12, 13), QTime(18, 45, 12, 345), QTimeZone::utc());
    EntryDocument::Snapshot& d = kept.document;
    d.rows = {
        { QStringLiteral("5.3.1950"), QStringLiteral("Narozeniny"), QStringLiteral("Jan Novák"), PublicFlag() },
        { QString(), QStringLiteral("Svátek"), QStringLiteral("Žofie"), PrivateFlag() },
        // Half-typed rows and odd text are kept as the user left them.
        { QStringLiteral("31.2."), QString(), QStringLiteral("\"uvozovky\", ; tab\t\nnový řádek"), PrivateFlag() },
        { QStringLiteral("1.1.2020"), QStringLiteral("Výročí"), QString(), PublicFlag() },
    };
    // The explicit length keeps the bytes after the leading NUL, which the const char* constructor
    // alone would cut off.
    d.unread = { { QByteArray("\x00\x7f\xff\x03 binary", 12), PublicFlag(), QStringLiteral("/data/verejne.dtx") },
        { QByteArrayLiteral("second"), PrivateFlag(), QStringLiteral("/home/u/osobni.dtx") } };
    d.failedLoads = { QStringLiteral("/home/u/osobni.dtx") };
    d.headerDate = 38353.0;
    d.locked = true;
    d.lockDigest = QStringLiteral("0123456789abcdef0123456789abcdef");
    return kept;
}

// Sizes are checked with ASSERT, so the index loops below never read past the shorter list. Each
// row is compared as one four-string list, so a failure prints the whole row.
void expectSame(const OverviewRecovery::Kept& a, const OverviewRecovery::Kept& b)
{
    EXPECT_EQ(a.savedAt, b.savedAt);
    ASSERT_EQ(a.document.rows.size(), b.document.rows.size());
    for (qsizetype i = 0; i < a.document.rows.size(); ++i) {
        const TEntryRow& x = a.document.rows.at(i);
        const TEntryRow& y = b.document.rows.at(i);
        EXPECT_EQ(QStringList({ x.Date, x.Type, x.Name, x.Flag }), QStringList({ y.Date, y.Type, y.Name, y.Flag }));
    }
    ASSERT_EQ(a.document.unread.size(), b.document.unread.size());
    for (qsizetype i = 0; i < a.document.unread.size(); ++i) {
        EXPECT_EQ(a.document.unread.at(i).bytes, b.document.unread.at(i).bytes);
        EXPECT_EQ(a.document.unread.at(i).flag, b.document.unread.at(i).flag);
        EXPECT_EQ(a.document.unread.at(i).file, b.document.unread.at(i).file);
    }
    EXPECT_EQ(a.document.failedLoads, b.document.failedLoads);
    EXPECT_EQ(a.document.headerDate, b.document.headerDate);
    EXPECT_EQ(a.document.locked, b.document.locked);
    EXPECT_EQ(a.document.lockDigest, b.document.lockDigest);
}

TEST(OverviewRecovery, KeepsEveryRowAndRecordOfTheOverview)
{
    TestFolder folder;
    OverviewRecovery recovery(LocalFileAccess::instance(), folder.path("state/datorka"));
    // With no file yet, read gives an empty optional rather than an error.
    EXPECT_FALSE(recovery.read().has_value()) << "no file: nothing to offer";
    recovery.write(someEdits());
    ASSERT_TRUE(recovery.exists());
    const auto back = recovery.read();
    ASSERT_TRUE(back.has_value());
    expectSame(*back, someEdits());
    // A later write replaces the file; no temporary file stays.
    OverviewRecovery::Kept fewer = someEdits();
    fewer.document.rows.removeLast();
    recovery.write(fewer);
    // Reading back exactly the shorter snapshot shows that the second write replaced the file
    // instead of merging with it.
    expectSame(*recovery.read(), fewer);
    // Hidden is included so that a leftover temporary dot-file would also be listed; only the
    // recovery file's own name may remain.
    EXPECT_EQ(QDir(folder.path("state/datorka")).entryList(QDir::Files | QDir::Hidden),
        QStringList { recovery.file().section(u'/', -1) });
    recovery.remove();
    EXPECT_FALSE(recovery.exists());
}

TEST(OverviewRecovery, TheFolderAndTheFileAreTheUsersAlone)
{
    TestFolder folder;
    // With umask 022, new entries would default to 0755 and 0644, so the 0700 and 0600 checked
    // below must come from OverviewRecovery itself. The old umask is restored at the end.
    const mode_t umaskWas = ::umask(022);
    // A folder that is there already, open to all, is closed.
    QDir().mkpath(folder.path("state/datorka"));
    ::chmod(QFile::encodeName(folder.path("state/datorka")).constData(), 0755);
    OverviewRecovery recovery(LocalFileAccess::instance(), folder.path("state/datorka"));
    recovery.write(someEdits());
    EXPECT_EQ(modeOf(folder.path("state/datorka")), mode_t(0700));
    EXPECT_EQ(modeOf(recovery.file()), mode_t(0600));
    recovery.write(someEdits());
    EXPECT_EQ(modeOf(recovery.file()), mode_t(0600)) << "also when it is replaced";
    ::umask(umaskWas);
}

TEST(OverviewRecovery, ADamagedFileIsReportedAndLeftAlone)
{
    // Each damaged case is a valid encoding changed by one text replacement, so each case breaks
    // the file in a single respect.
    const QByteArray good = OverviewRecovery::encode(someEdits());
    QByteArray wrongFlag = good;
    wrongFlag.replace("\"PRIVATE\"", "\"SECRET\"");
    QByteArray badBase64 = good;
    badBase64.replace("c2Vjb25k", "c2Vj*25k");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "binary", QByteArray("\x00\x01\x02\xff", 4) },
        { "cut short", good.left(good.size() / 2) },
        { "another program's JSON", QByteArrayLiteral("{\"format\":\"other\",\"version\":1}") },
        { "a newer version", QByteArray(good).replace("\"version\":1", "\"version\":2") },
        { "a row of three cells", QByteArray(good).replace(",\"PUBLIC\"]", "]") },
        { "a row that is no list", QByteArray(good).replace("[\"5.3.1950\"", "[{\"a\":1},[\"5.3.1950\"") },
        { "an unknown flag", wrongFlag },
        { "bytes that are no base64", badBase64 },
        { "no rows", QByteArray(good).replace("\"rows\"", "\"rowz\"") },
        { "a time that is no time", QByteArray(good).replace("2026-12-13T18:45:12.345Z", "yesterday") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        OverviewRecovery recovery(LocalFileAccess::instance(), folder.path("datorka"));
        writeFile(recovery.file(), c.bytes);
        // errorOf catches the thrown message. The result of read is discarded because only the
        // error matters here.
        const QString error = errorOf([&] { (void)recovery.read(); });
        EXPECT_TRUE(
            error.startsWith(QStringLiteral("Soubor neuložených změn „%1“ nelze přečíst: ").arg(recovery.file())))
            << error.toStdString();
        // The bytes must be unchanged after the failed read, so a damaged file is neither deleted
        // nor rewritten.
        EXPECT_EQ(readFile(recovery.file()), c.bytes);
    }
}

TEST(OverviewRecovery, AFolderThatCannotBeMadeIsReportedWithTheFile)
{
    TestFolder folder;
    // A plain file named state blocks creating state/datorka, so write must fail, and its message
    // must name the recovery file.
    folder.write("state", "a file where the folder should be");
    OverviewRecovery recovery(LocalFileAccess::instance(), folder.path("state/datorka"));
    const QString error = errorOf([&] { recovery.write(someEdits()); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Neuložené změny nelze uchovat v souboru „%1“").arg(recovery.file())))
        << error.toStdString();
}

} // namespace
