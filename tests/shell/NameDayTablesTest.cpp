/*
 * Tests the maintenance conversion between cp1250 text tables of name days and the streams the
 * program loads. The expected text and streams come from the project's own TSV tables through
 * CalendarTable, so each check compares NameDayTables against CalendarTable's parsing and writing.
 * Each test writes its inputs into a temporary folder, runs ImportTables or ExportTable there, and
 * reads the files back. Failures are checked through the text errorOf captures.
 */
#include "shell/NameDayTables.h"
#include "ShellFakes.h"
#include "calendar/CalendarTable.h"
#include "data/TextExchange.h"
#include "platform/FileAccess.h"
#include "platform/ValueStream.h"
#include "support/ErrorOf.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads a table from the source tree; a file that won't open fails the test, but parsing still
// goes on with empty text.
TSvatky projectTable(const char* name)
{
    QFile f(QStringLiteral(DATORKA_SOURCE_DIR "/resources/namedays/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return CalendarTable::parseTable(QString::fromUtf8(f.readAll()));
}

// One row per line, each ending in CRLF, which is the shape the import reads and the export
// writes.
QString textForm(const TSvatky& table)
{
    QString text;
    for (const TSvatek& row : table)
        text += CalendarTable::rowToText(row) + QStringLiteral("\r\n");
    return text;
}

// The hidden maintenance items: the text tables of both calendars become the streams the
// program loads, and a stream becomes a text table again, with the old one kept.
TEST(NameDayTablesTest, TextTablesBecomeStreamsAndBack)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const TSvatky cz = projectTable("cz.tsv");
    const TSvatky sk = projectTable("sk.tsv");
    writeFile(d.filePath("SVATKY.TXT"), encodeCp1250(textForm(cz)));
    writeFile(d.filePath("SVATKY_SLO.TXT"), encodeCp1250(textForm(sk)));
    // Import reads SVATKY.TXT and SVATKY_SLO.TXT and writes SVATKY_CZ.DAT and SVATKY_SL.DAT, one
    // per calendar.
    NameDayTables::ImportTables(LocalFileAccess::instance(), dir.path());
    EXPECT_EQ(readFile(d.filePath("SVATKY_CZ.DAT")), CalendarTable::writeStream(cz));
    EXPECT_EQ(readFile(d.filePath("SVATKY_SL.DAT")), CalendarTable::writeStream(sk));
    // The program's own calendar resource is that stream.
    QFile resource(":/namedays/SVATKY_CZ");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(d.filePath("SVATKY_CZ.DAT")), resource.readAll());

    // Export reads Svatky.dat and writes svatky.txt; the previous svatky.txt replaces the older
    // svatky.bak.
    ASSERT_TRUE(QFile::copy(d.filePath("SVATKY_SL.DAT"), d.filePath("Svatky.dat")));
    writeFile(d.filePath("svatky.txt"), "the previous table");
    writeFile(d.filePath("svatky.bak"), "an older backup");
    NameDayTables::ExportTable(LocalFileAccess::instance(), dir.path());
    EXPECT_EQ(readFile(d.filePath("svatky.txt")), encodeCp1250(textForm(sk)));
    // Pins the first rows literally, so the test fails even if rowToText changes in a way that
    // stays self-consistent.
    EXPECT_TRUE(readFile(d.filePath("svatky.txt")).startsWith("0101N\r\n0102 Alexandra\r\n"))
        << readFile(d.filePath("svatky.txt")).left(40).toStdString();
    EXPECT_EQ(readFile(d.filePath("svatky.bak")), "the previous table");
}

TEST(NameDayTablesTest, AFileThatCannotBeReadStopsBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeFile(d.filePath("SVATKY.TXT"), encodeCp1250(textForm(projectTable("cz.tsv"))));
    // The Slovak table is missing: not even the Czech stream is written.
    const QString missing = errorOf([&] { NameDayTables::ImportTables(LocalFileAccess::instance(), dir.path()); });
    EXPECT_TRUE(missing.contains(d.filePath("SVATKY_SLO.TXT"))) << missing.toStdString();
    EXPECT_FALSE(QFile::exists(d.filePath("SVATKY_CZ.DAT")));
    // A malformed line names its file and line.
    writeFile(d.filePath("SVATKY_SLO.TXT"), "0101N\r\n01x2 Alexandra\r\n");
    // The error carries the file's native path and the row count found against the 366 expected.
    EXPECT_EQ(errorOf([&] { NameDayTables::ImportTables(LocalFileAccess::instance(), dir.path()); }),
        QDir::toNativeSeparators(d.filePath("SVATKY_SLO.TXT")) + ": Tabulka svátků má 2 řádků místo 366");

    // A damaged stream: the text table stays as it was, no backup is made.
    writeFile(d.filePath("Svatky.dat"), QByteArray("\x01\x03\x05", 3));
    writeFile(d.filePath("svatky.txt"), "kept");
    EXPECT_FALSE(errorOf([&] { NameDayTables::ExportTable(LocalFileAccess::instance(), dir.path()); }).isEmpty());
    EXPECT_EQ(readFile(d.filePath("svatky.txt")), "kept");
    EXPECT_FALSE(QFile::exists(d.filePath("svatky.bak")));
}

// The items are hidden, and work in the current working folder.
TEST(NameDayTablesTest, TheHiddenItemsWorkInTheCurrentFolder)
{
    FormFakes fakes;
    TMainForm form(fakes.services());
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The items take no folder, so the test works in the current one and restores it before its
    // checks.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    writeFile(QDir(dir.path()).filePath("SVATKY.TXT"), encodeCp1250(textForm(projectTable("cz.tsv"))));
    writeFile(QDir(dir.path()).filePath("SVATKY_SLO.TXT"), encodeCp1250(textForm(projectTable("sk.tsv"))));
    for (const char* name : { "ImportSvatkyItem", "ExportSvatkyItem" })
        EXPECT_FALSE(action(form, name)->isVisible()) << name;
    action(form, "ImportSvatkyItem")->trigger();
    // Export reads Svatky.dat, so the Czech stream is copied to it; the round trip must give back
    // the Czech text.
    ASSERT_TRUE(QFile::copy("SVATKY_CZ.DAT", "Svatky.dat"));
    action(form, "ExportSvatkyItem")->trigger();
    const QByteArray exported = readFile("svatky.txt");
    QDir::setCurrent(before);
    // No prompt means neither item reported an error.
    EXPECT_TRUE(fakes.prompter.shown().isEmpty()) << fakes.prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(exported, encodeCp1250(textForm(projectTable("cz.tsv"))));
}

} // namespace
