#include "MemoryFileAccess.h"
#include "support/ScriptedPrompter.h"

#include "data/EntryDocument.h"
#include "data/TextExchange.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ValueStream.h"
#include "support/ErrorOf.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
TEntryRow row(const char* date, const char* type, const char* name, const char* flag = "PUBLIC")
{
    return TEntryRow { QString::fromUtf8(date), QString::fromUtf8(type), QString::fromUtf8(name),
        QString::fromUtf8(flag) };
}

struct Fixture {
    Regional regional { Regional::Czech };
    FixedClock clock { QDate(2024, 6, 15) };
    ScriptedPrompter prompter;
    MemoryFileAccess fs;
    EntryDocument doc { regional, clock, prompter, fs };
};

QString parseError(const QString& line)
{
    return errorOf([&] { ParseImportLine(line, 7, Regional(Regional::Czech), true); });
}
} // namespace

TEST(TextExchange, SplittingFields)
{
    struct Case {
        const char* line;
        std::optional<QStringList> fields;
    } cases[] = {
        { "N;Jan Novák;5.3.1950", QStringList { "N", "Jan Novák", "5.3.1950" } },
        { "", QStringList { "" } },
        { "S;Jana;", QStringList { "S", "Jana", "" } },
        { " N ; a ;", QStringList { " N ", " a ", "" } }, // nothing trimmed
        { "N;\"Petr \"\"Makovec\"\"\";1.1.2000", QStringList { "N", "Petr \"Makovec\"", "1.1.2000" } },
        { "N;\"a;b\";\"1.1.2000\"", QStringList { "N", "a;b", "1.1.2000" } }, // a quoted last field ends the line
        { "N;\"\";1.1.2000", QStringList { "N", "", "1.1.2000" } },
        { "N;Petr \"Makovec\";1.1.2000", std::nullopt }, // a quote inside an unquoted field
        { "N;\"Petr\"x;1.1.2000", std::nullopt }, // something after the closing quote
        { "N;\"Petr;1.1.2000", QStringList { "N", "Petr;1.1.2000" } }, // unclosed: the whole rest of the line
        { "N;\"Petr\"\"", QStringList { "N", "Petr\"" } },
        { "\"", QStringList { "" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitImportLine(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST(TextExchange, ImportLineRules)
{
    struct Case {
        const char* line;
        const char* error; // empty: accepted
        TEntryRow expected;
    } cases[] = {
        { "N;Jan Novák;5.3.1950", "", row("5.3.1950", "narozeniny", "Jan Novák") },
        { "narozeniny;Jan Novák;05.03.1950", "", row("5.3.1950", "narozeniny", "Jan Novák") },
        { "n;Jan Novák;5. 3. 1950", "", row("5.3.1950", "narozeniny", "Jan Novák") },
        { "VÝROČÍ;Svatba;1.6.1990", "", row("1.6.1990", "výročí", "Svatba") },
        { "p;Zubař;3.7.2024", "", row("3.7.2024", "připomenutí", "Zubař") },
        { "S;Jana;", "", row("", "svátek", "Jana") },
        { "S;Jana;31.2.2000", "", row("", "svátek", "Jana") },
        { "N;\"Petr \"\"Makovec\"\"\";1.1.2000", "", row("1.1.2000", "narozeniny", "Petr \"Makovec\"") },
        { "N;\"Jan\";\"5.3.1950\"", "", row("5.3.1950", "narozeniny", "Jan") },
        { "S;Jana", "Řádek 7 obsahuje neplatný počet položek.", {} },
        { "", "Řádek 7 obsahuje neplatný počet položek.", {} },
        { "N;a;b;c", "Řádek 7 obsahuje neplatný počet položek.", {} },
        { "svatek;Jana;", "Neplatný typ záznamu na řádku 7.", {} },
        { "X;Jana;", "Neplatný typ záznamu na řádku 7.", {} },
        { "N;Jan;", "Neplatný formát data na řádku 7. „“ není platné datum", {} },
        { "N;Jan;31.2.2005", "Neplatný formát data na řádku 7. „31.2.2005“ není platné datum", {} },
        { "N;Petr \"Makovec\";1.1.2000", "Řádek 7 neodpovídá pravidlům formátu pro import.", {} },
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(parseError(line), QString::fromUtf8(c.error)) << c.line;
        if (!*c.error) {
            EXPECT_EQ(ParseImportLine(line, 7, Regional(Regional::Czech), true), c.expected) << c.line;
        }
    }
    EXPECT_EQ(ParseImportLine("N;A;1.1.2000", 1, Regional(Regional::Czech), false).Flag, QStringLiteral("PRIVATE"));
}

TEST(TextExchange, DecodingAndLines)
{
    // UTF-8 with a byte-order mark, UTF-8 without one, and code page 1250.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBFN;Jan Nov\xC3\xA1k;"), QStringLiteral("N;Jan Novák;"));
    EXPECT_EQ(DecodeTextFile("N;Jan Nov\xC3\xA1k;"), QStringLiteral("N;Jan Novák;"));
    EXPECT_EQ(DecodeTextFile("N;Jan Nov\xE1k;"), QStringLiteral("N;Jan Novák;"));
    EXPECT_EQ(DecodeTextFile("N;\x8Eofie;"), QStringLiteral("N;Žofie;"));
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF"), QString());
    EXPECT_EQ(DecodeTextFile("plain"), QStringLiteral("plain"));
    // Accents as separate combining characters come out composed.
    EXPECT_EQ(DecodeTextFile("N;R\xCC\x8C"
                             "ehor\xCC\x8C;"),
        QStringLiteral("N;Řehoř;"));
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBFN;Jir\xCC\x8Ci\xCC\x81;"), QStringLiteral("N;Jiří;"));

    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), QStringList({ "a", "b", "c", "d" }));
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), QStringList({ "a", "", "b" }));
    EXPECT_EQ(SplitTextLines("a\n\n"), QStringList({ "a", "" }));
    EXPECT_EQ(SplitTextLines(""), QStringList());
    EXPECT_EQ(SplitTextLines("\r\n"), QStringList({ "" }));
}

TEST(TextExchange, ImportThroughLoadEntries)
{
    Fixture f;
    f.fs.files["/t/in.CSV"] = QByteArray("N;Jan Nov\xE1k;5.3.1950\r\n\r\nS;Jana;\r\nX;bad;\r\nU;V\xFDlet;1.1.2000\r\n");
    const QString box2 = RejectedLineText(QStringLiteral("Řádek 2 obsahuje neplatný počet položek."), QString());
    f.prompter.expectMessage(box2, Answer::Ignore, QList<Answer> { Answer::Abort, Answer::Ignore });
    f.prompter.expectMessage(QString(), Answer::Abort);
    f.doc.setHeaderDate(1234);
    f.doc.LoadEntries("/t/in.CSV", false, true);
    EXPECT_TRUE(f.prompter.done());
    ASSERT_EQ(f.doc.table().RecordCount(), 2);
    EXPECT_EQ(f.doc.table().row(0), row("5.3.1950", "narozeniny", "Jan Novák", "PRIVATE"));
    EXPECT_EQ(f.doc.table().row(1), row("", "svátek", "Jana", "PRIVATE"));
    EXPECT_EQ(f.doc.headerDate(), 1234.0); // a text file leaves the header date
    EXPECT_EQ(f.prompter.shown().at(1).text,
        QStringLiteral("Neplatný typ záznamu na řádku 4.\r\nX;bad;\r\n\r\n") + ImportFormatDescription());
    EXPECT_EQ(f.prompter.shown().at(1).messageKind, MessageKind::Error);
    // Stopped part-way: the file counts as not fully read.
    EXPECT_TRUE(f.doc.loadFailed("/t/in.CSV"));
    EXPECT_FALSE(f.doc.isModified());

    // Ignore on every rejected line reads to the end.
    Fixture g;
    g.fs.files["/t/in.txt"] = f.fs.files.value("/t/in.CSV");
    g.prompter.expectMessage(QString(), Answer::Ignore).expectMessage(QString(), Answer::Ignore);
    g.doc.LoadEntries("/t/in.txt", true, false);
    EXPECT_EQ(g.doc.table().RecordCount(), 3);
    EXPECT_EQ(g.doc.table().row(2), row("1.1.2000", "událost", "Výlet", "PUBLIC"));
    EXPECT_FALSE(g.doc.loadFailed("/t/in.txt"));

    // The handler the command line uses instead of a box.
    Fixture h;
    h.fs.files["/t/in.txt"] = f.fs.files.value("/t/in.CSV");
    QStringList seen;
    h.doc.setRejectedLineHandler([&](int n, const QString& message, const QString& line) {
        seen.append(QString::number(n) + u'|' + message + u'|' + line);
        return true;
    });
    h.doc.LoadEntries("/t/in.txt", true, false);
    EXPECT_EQ(seen,
        QStringList({ "2|Řádek 2 obsahuje neplatný počet položek.|", "4|Neplatný typ záznamu na řádku 4.|X;bad;" }));

    // A missing text file adds nothing; an unreadable one gives the platform's message.
    Fixture m;
    m.doc.LoadEntries("/t/none.txt", true, false);
    EXPECT_EQ(m.doc.table().RecordCount(), 0);
    m.fs.files["/t/locked.txt"] = "N;a;1.1.2000";
    m.fs.readDenied.append("/t/locked.txt");
    EXPECT_THROW(m.doc.LoadEntries("/t/locked.txt", true, false), DatorkaError);
}

TEST(TextExchange, ExportWritesCodePage1250AndQuotesWhatNeedsIt)
{
    Fixture f;
    f.doc.table().appendEntries({
        row("5.3.1950", "narozeniny", "Jan Novák", "PRIVATE"),
        row("", "svátek", "Jana", "PUBLIC"),
        row("", "událost", "Bez data", "PUBLIC"), // not stored, not exported
        row("1.1.2000", "výročí", "Petr \"Makovec\"; ml.", "PUBLIC"),
    });
    f.doc.ExportEntries("/t/all.txt", true, true);
    EXPECT_EQ(f.fs.files.value("/t/all.txt"),
        QByteArray("narozeniny;Jan Nov\xE1k;5.3.1950\r\nsv\xE1tek;Jana;\r\n"
                   "v\xFDro\xE8\xED;\"Petr \"\"Makovec\"\"; ml.\";1.1.2000\r\n"));
    f.doc.ExportEntries("/t/private.txt", true, false);
    EXPECT_EQ(f.fs.files.value("/t/private.txt"), QByteArray("narozeniny;Jan Nov\xE1k;5.3.1950\r\n"));
    f.doc.ExportEntries("/t/none.txt", false, false);
    EXPECT_EQ(f.fs.files.value("/t/none.txt"), QByteArray());

    // Every exported file reads back to the same entries, quotes and semicolons included.
    Fixture g;
    g.fs.files = f.fs.files;
    g.doc.LoadEntries("/t/all.txt", true, false);
    ASSERT_EQ(g.doc.table().RecordCount(), 3);
    EXPECT_EQ(g.doc.table().row(0).Name, QStringLiteral("Jan Novák"));
    EXPECT_EQ(g.doc.table().row(2), row("1.1.2000", "výročí", "Petr \"Makovec\"; ml.", "PUBLIC"));

    // A file that cannot be created.
    f.fs.failCalls = { f.fs.calls + 1 };
    EXPECT_EQ(errorOf([&] { f.doc.ExportEntries("/t/x.txt", true, true); }),
        QStringLiteral("Soubor „/t/x.txt“ nelze vytvořit. Permission denied"));
}

// A UTF-8 file written with accents as combining characters (the fixture): the names
// are imported composed, so they export as the letters of code page 1250, and a name
// typed that way into the list is composed too.
TEST(TextExchange, DecomposedAccentsAreImportedAndTypedComposed)
{
    QFile fixture(QStringLiteral(DATORKA_TEST_FIXTURES "/decomposed.csv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    Fixture f;
    f.fs.files["/t/in.csv"] = fixture.readAll();
    f.doc.LoadEntries("/t/in.csv", true, false);
    ASSERT_EQ(f.doc.table().RecordCount(), 2);
    EXPECT_EQ(f.doc.table().row(0).Name, QStringLiteral("Řehoř Dvořák"));
    EXPECT_EQ(f.doc.table().row(1).Name, QStringLiteral("Jiří"));
    f.doc.ExportEntries("/t/out.txt", true, true);
    EXPECT_EQ(f.fs.files.value("/t/out.txt"),
        QByteArray("narozeniny;\xD8"
                   "eho\xF8 Dvo\xF8\xE1k;12.3.1980\r\nsv\xE1tek;Ji\xF8\xED;\r\n"));

    EntryTable& t = f.doc.table();
    ASSERT_TRUE(t.setData(t.index(1, EntryTable::ColName), QString::fromUtf16(u"Jir\u030Ci\u0301 Nova\u0301k")));
    EXPECT_EQ(t.row(1).Name, QStringLiteral("Jiří Novák"));
}

// Code page 1250 when it holds every name and reads back as code page 1250, otherwise
// UTF-8 with a byte-order mark; line breaks in names become spaces. Every export reads
// back to the names as written.
TEST(TextExchange, ExportKeepsEveryNameReadable)
{
    struct Case {
        QStringList names;
        bool utf8;
        int changedNames;
        QStringList readBack; // empty: the names themselves
    } cases[] = {
        { { "Jan Novák", "Žofie" }, false, 0, {} },
        // Code page 1250 bytes of these names are valid UTF-8 and would read back wrong.
        { { "RŮŽENA" }, true, 0, {} },
        { { "MATÚŠ" }, true, 0, {} },
        { { "NADĚŽDA" }, true, 0, {} },
        { { "VÍŤAZOSLAV" }, true, 0, {} },
        // ... unless another byte of the file is no UTF-8: the file stays code page 1250.
        { { "RŮŽENA", "Jan Novák" }, false, 0, {} },
        // Characters outside code page 1250.
        { { "密码", "Jan Novák" }, true, 0, {} },
        { { "Zoë 😀" }, true, 0, {} },
        // Line breaks.
        { { "Řehoř\r\nDvořák", "a\nb\rc", "Jan" }, false, 2, { "Řehoř Dvořák", "a b c", "Jan" } },
        { { "RŮŽENA\n" }, true, 1, { "RŮŽENA " } },
        // Accents as combining characters (a name read from a data file) are written composed.
        { { QString::fromUtf16(u"R\u030Cehor\u030C") }, false, 0, { "Řehoř" } },
    };
    const Regional regional(Regional::Czech);
    for (const Case& c : cases) {
        const std::string what = c.names.join(u',').toStdString();
        QList<TEntryRow> rows;
        for (const QString& name : c.names)
            rows.append(row("1.1.2000", "narozeniny", name.toUtf8().constData()));
        const TextExport out = ExportText(rows);
        EXPECT_EQ(out.utf8, c.utf8) << what;
        EXPECT_EQ(out.bytes.startsWith("\xEF\xBB\xBF"), c.utf8) << what;
        EXPECT_EQ(out.changedNames, c.changedNames) << what;
        QStringList back;
        for (const QString& line : SplitTextLines(DecodeTextFile(out.bytes)))
            back.append(ParseImportLine(line, 1, regional, true).Name);
        EXPECT_EQ(back, c.readBack.isEmpty() ? c.names : c.readBack) << what;
    }
    EXPECT_EQ(ExportText({ row("1.1.2000", "událost", "Jan Novák") }).bytes,
        QByteArray("ud\xE1lost;Jan Nov\xE1k;1.1.2000\r\n"));
    EXPECT_EQ(ExportText({ row("1.1.2000", "narozeniny", "RŮŽENA") }).bytes,
        QByteArray("\xEF\xBB\xBFnarozeniny;R\xC5\xAE\xC5\xBD"
                   "ENA;1.1.2000\r\n"));
    // Other kind names than "narozeniny" hold a byte that is no UTF-8 in code page 1250.
    EXPECT_FALSE(ExportText({ row("1.1.2000", "událost", "RŮŽENA") }).utf8);

    TextExport notice;
    EXPECT_EQ(TextExportNotice(notice), QString());
    notice.utf8 = true;
    notice.changedNames = 2;
    notice.unreadLeftOut = 1;
    EXPECT_EQ(TextExportNotice(notice).toStdString(),
        "Soubor byl uložen v kódování UTF-8, protože některá jména by se v kódování Windows-1250 nenačetla zpět "
        "beze změny.\r\nPočet jmen, v nichž byl konec řádku zapsán jako mezera: 2.\r\n"
        "Počet záznamů, kterým tato verze nerozumí a které textový soubor nepojme: 1.");
}

// One bound on both sides: a line the import takes is exported, one it would refuse is
// not written at all.
TEST(TextExchange, WhatTheExportWritesTheImportReadsBack)
{
    const qsizetype overhead = QByteArray("narozeniny;;1.1.2000").size();
    for (const qsizetype length : { kMaxImportLineBytes - overhead, kMaxImportLineBytes - overhead + 1 }) {
        SCOPED_TRACE(length);
        const QString name(length, u'a');
        const QList<TEntryRow> rows { row("1.1.2000", "narozeniny", "Jan"),
            row("1.1.2000", "narozeniny", name.toUtf8().constData()) };
        if (length > kMaxImportLineBytes - overhead) {
            EXPECT_THROW(ExportText(rows), DatorkaError);
            continue;
        }
        Fixture f;
        f.fs.files["/t/out.txt"] = ExportText(rows).bytes;
        f.doc.LoadEntries("/t/out.txt", false, false);
        ASSERT_EQ(f.doc.table().RecordCount(), 2);
        EXPECT_EQ(f.doc.table().row(1).Name, name);
    }
    // In UTF-8 the byte-order mark counts with the first line.
    const QString wide
        = QStringLiteral("密") + QString(kMaxImportLineBytes - QByteArray("narozeniny;密;1.1.2000").size(), u'a');
    Fixture f;
    f.fs.files["/t/out.txt"]
        = ExportText({ row("1.1.2000", "narozeniny", (wide.chopped(3)).toUtf8().constData()) }).bytes;
    f.doc.LoadEntries("/t/out.txt", false, false);
    EXPECT_EQ(f.doc.table().RecordCount(), 1);
    EXPECT_THROW(ExportText({ row("1.1.2000", "narozeniny", wide.toUtf8().constData()) }), DatorkaError);
}

TEST(TextExchange, FormatDescriptionIsVerbatim)
{
    const QString d = ImportFormatDescription();
    EXPECT_TRUE(d.startsWith(QStringLiteral("Formát textového souboru pro import:\r\nKaždý řádek")));
    EXPECT_TRUE(d.contains(QStringLiteral("(Např. Petr \"Makovec\" musí být uloženo jako \"Petr \"\"Makovec\"\"\").")));
    EXPECT_TRUE(d.endsWith(QStringLiteral("P (připomenutí) nebo S (svátek).")));
    EXPECT_EQ(d.count(QStringLiteral("\r\n")), 1);
}
