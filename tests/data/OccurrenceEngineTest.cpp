/*
 * Tests the engine that turns dated entries in data files into display lines, each keyed by month
 * * 256 + day. fileBytes writes entries in the value format the engine reads, use() points the
 * fixture's engine at files in a temporary folder, and each test reloads for a window start, then
 * checks occurrences(), SelectDayEntries() and watchedNames(). A reload runs a short today pass
 * first, which drives the tray callback, and then the window pass that adds the enabled packages.
 * ReloadFirstPicture and the CompleteLines calls build the same lines in stages, and later tests
 * compare them with a full reload.
 */
#include "data/OccurrenceEngine.h"
#include "data/AnniversaryKind.h"
#include "data/DataFileLocations.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"
#include "support/ErrorOf.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One record as fileBytes writes it: a date, an optional kind byte and a name.
struct Entry {
    QDate date;
    // A negative kind writes no kind byte, so the reader meets the name straight after the date;
    // the engine then treats the record as a birthday ("Bez druhu [44.]").
    int kind = akBirthday; // -1: no kind value, the name follows the date
    QString name;
};

// Writes the header bytes unchanged, then a list with, for each entry, the day number as a 32-bit
// integer, the kind as an 8-bit integer unless negative, and the name as a string. With no entries
// it gives the header plus an empty list, so a header byte alone decides whether the file reads.
QByteArray fileBytes(const QList<Entry>& entries, const QByteArray& header = {})
{
    QByteArray out = header;
    ValueWriter w(out);
    w.writeListBegin();
    for (const Entry& e : entries) {
        w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(e.date)));
        if (e.kind >= 0)
            w.writeInt8(static_cast<std::int8_t>(e.kind));
        w.writeString(e.name);
    }
    w.writeListEnd();
    return out;
}

// Keeps the texts of the lines with one key, in list order; 20 September gives the key 9 * 256 +
// 20 = 2324.
QStringList keysOf(const QList<Occurrence>& lines, std::int32_t key)
{
    QStringList out;
    for (const Occurrence& o : lines)
        if (o.key == key)
            out.append(o.text);
    return out;
}

// Each test gets a fresh temporary folder, engine and registry root, so no cache or setting
// carries over from another test.
class Engine : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Ends in a slash because the tests append package file names to it directly.
    QString packages() const { return dir.filePath(QStringLiteral("balicky/")); }
    // The packages folder must exist before a test writes .imp files into it.
    void SetUp() override { QDir().mkpath(packages()); }
    // An empty name passes an empty path, which the engine skips like a missing file.
    void use(const QString& publicFile, const QString& privateFile)
    {
        engine.setDataFiles(publicFile.isEmpty() ? QString() : path(publicFile),
            privateFile.isEmpty() ? QString() : path(privateFile), packages());
    }

    QTemporaryDir dir;
    // Today is 10 August 2024 unless a test moves it with setToday.
    FixedClock clock { QDate(2024, 8, 10) };
    RegistryRoot user;
    // Records each path the engine reads in files.read, which the cache test counts.
    FailingFileAccess files; // nothing fails: the disk, with what was read
    // Declared after the clock, the file access and the registry root, so those members are built
    // before the engine takes references to them.
    OccurrenceEngine engine { clock, files, &user };
};

// Twelve entries covering each kind, a kind out of range, a record without a kind, and years
// before, inside and after the window.
TEST_F(Engine, LinesOfEachKind)
{
    // Window from 10 August 2024 to 16 April 2025 inclusive.
    writeFile(path(QStringLiteral("pub.dtx")),
        fileBytes({
            { QDate(1990, 3, 3), akBirthday, QStringLiteral("Jan Novák") },
            { QDate(1990, 9, 20), akBirthday, QStringLiteral("Eva") },
            { QDate(2030, 9, 20), akBirthday, QStringLiteral("Budoucí") },
            { QDate(2000, 9, 20), akAnniversary, QStringLiteral("Svatba") },
            { QDate(2031, 9, 20), akAnniversary, QStringLiteral("Firma") },
            { QDate(1500, 9, 20), akEvent, QStringLiteral("Posvícení") },
            { QDate(2024, 9, 20), akReminder, QStringLiteral("Zubař") },
            { QDate(2025, 9, 20), akReminder, QStringLiteral("Za rok") },
            { QDate(2024, 8, 9), akReminder, QStringLiteral("Včera") },
            { QDate(1899, 12, 30), akNameDay, QStringLiteral("Kamila") },
            { QDate(1990, 9, 20), 7, QStringLiteral("Neznámý druh") },
            { QDate(1980, 9, 20), -1, QStringLiteral("Bez druhu") },
        }));
    use(QStringLiteral("pub.dtx"), QString());
    // The window runs 250 days from 10 August 2024, so it holds 3 March 2025 and 20 September 2024
    // but not 20 September 2025.
    engine.ReloadOccurrences(QDate(2024, 8, 10));

    // Listed in file order, not date order: Jan Novák comes first though his day, 3 March 2025, is
    // the latest. Ages are the year of the shown day minus the entry's year: 2025 - 1990 = 35,
    // 2024 - 1980 = 44. A birth or anniversary year after that day gives the bad-year text instead
    // of an age. The name day, kind 7, and the reminders of a year later and of yesterday give no
    // line.
    const QList<Occurrence> expected = {
        { QStringLiteral("Jan Novák [35.]"), 3 * 256 + 3 },
        { QStringLiteral("Eva [34.]"), 9 * 256 + 20 },
        { QStringLiteral("Budoucí [špatný rok narození]"), 9 * 256 + 20 },
        { QStringLiteral("Svatba [24.]"), 9 * 256 + 20 },
        { QStringLiteral("Firma [špatný rok výročí]"), 9 * 256 + 20 },
        { QStringLiteral("Posvícení"), 9 * 256 + 20 },
        { QStringLiteral("Zubař"), 9 * 256 + 20 },
        { QStringLiteral("Bez druhu [44.]"), 9 * 256 + 20 },
    };
    EXPECT_EQ(engine.occurrences(), expected);
    // Birthdays (the one with a future year too), name days and records without a kind are
    // watched, in file order; anniversaries, events and reminders are not.
    EXPECT_EQ(engine.watchedNames(),
        (QStringList { QStringLiteral("Jan Novák"), QStringLiteral("Eva"), QStringLiteral("Budoucí"),
            QStringLiteral("Kamila"), QStringLiteral("Bez druhu") }));
    // Selecting a day gives the texts of all lines with that day's key, in the same order as
    // occurrences().
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 20)), keysOf(expected, 9 * 256 + 20));
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 3, 3)), QStringList { QStringLiteral("Jan Novák [35.]") });
    // Kamila's entry is a name day: it is watched but gives no line on its day.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 12, 30)), QStringList()); // the name day gives no line
}

// Ages count for the year in which the entry's day falls inside the window.
TEST_F(Engine, OrdinalsCountForTheFirstOccurrenceInTheWindow)
{
    // One case: the window start, the entry's date, the day the line should show on, and its text.
    struct Row {
        QDate windowStart;
        QDate entry;
        QDate shownOn;
        QString text;
    };
    // Each age counts for the first showing on or after the window start. From 10 May 2024, 5
    // January 2024 has passed, so the line shows on 5 January 2025 with 2025 - 1990 = 35. An entry
    // dated in 2026 shows in 2025 with age -1 and so gets the bad-year text.
    const Row rows[] = {
        { QDate(2024, 8, 10), QDate(1990, 3, 3), QDate(2025, 3, 3), QStringLiteral("X [35.]") },
        { QDate(2024, 8, 10), QDate(1990, 9, 20), QDate(2024, 9, 20), QStringLiteral("X [34.]") },
        { QDate(2024, 5, 10), QDate(1990, 1, 5), QDate(2025, 1, 5), QStringLiteral("X [35.]") },
        { QDate(2024, 7, 1), QDate(1990, 6, 30), QDate(2025, 6, 30), QStringLiteral("X [35.]") },
        { QDate(2024, 7, 1), QDate(1990, 7, 1), QDate(2024, 7, 1), QStringLiteral("X [34.]") },
        { QDate(2024, 12, 31), QDate(1990, 1, 1), QDate(2025, 1, 1), QStringLiteral("X [35.]") },
        { QDate(2024, 12, 31), QDate(1990, 12, 31), QDate(2024, 12, 31), QStringLiteral("X [34.]") },
        { QDate(2023, 12, 1), QDate(2000, 2, 29), QDate(2024, 2, 29), QStringLiteral("X [24.]") },
        { QDate(2024, 2, 29), QDate(2000, 2, 29), QDate(2024, 2, 29), QStringLiteral("X [24.]") },
        { QDate(2024, 5, 10), QDate(2024, 9, 20), QDate(2024, 9, 20), QStringLiteral("X [0.]") },
        { QDate(2024, 5, 10), QDate(2025, 1, 5), QDate(2025, 1, 5), QStringLiteral("X [0.]") },
        { QDate(2024, 5, 10), QDate(2026, 1, 5), QDate(2025, 1, 5), QStringLiteral("X [špatný rok narození]") },
    };
    // Rewrites the same file for each row; the next reload reads the new content.
    for (const Row& row : rows) {
        writeFile(path(QStringLiteral("pub.dtx")), fileBytes({ { row.entry, akBirthday, QStringLiteral("X") } }));
        use(QStringLiteral("pub.dtx"), QString());
        engine.ReloadOccurrences(row.windowStart);
        const std::string what
            = row.windowStart.toString(Qt::ISODate).toStdString() + " " + row.entry.toString(Qt::ISODate).toStdString();
        // The line's key comes from the entry's own month and day, even when its showing day lies
        // past the window's end.
        EXPECT_EQ(engine.occurrences(), (QList<Occurrence> { { row.text, OccurrenceEngine::dateKey(row.entry) } }))
            << what;
        // A yearly line is listed even when its showing day lies past windowEnd, as with 30 June
        // 2025 for a window from 1 July 2024. Selecting such a day would move the window, so only
        // days inside it are selected here.
        if (row.shownOn < engine.windowEnd()) { // inside the window: the selected day shows the same line
            EXPECT_EQ(engine.SelectDayEntries(row.shownOn), QStringList { row.text }) << what;
            // Selecting a day inside the window keeps the window where the reload put it.
            EXPECT_EQ(engine.windowStart(), row.windowStart);
        }
    }
    // A window without a 29 February counts for its 28 February.
    writeFile(
        path(QStringLiteral("pub.dtx")), fileBytes({ { QDate(2000, 2, 29), akAnniversary, QStringLiteral("X") } }));
    // From 1 March 2024, 29 February 2024 has passed; the next showing is 28 February 2025 in a
    // common year, so the age is 2025 - 2000 = 25 and the key is 2 * 256 + 28 = 540.
    engine.ReloadOccurrences(QDate(2024, 3, 1));
    EXPECT_EQ(engine.occurrences(), (QList<Occurrence> { { QStringLiteral("X [25.]"), 540 } }));
}

// An entry of 29 February shows on 28 February in a common year, with that year's age
// or ordinal, among the entries of 28 February in file order; a reminder keeps its date.
TEST_F(Engine, TwentyNinthOfFebruaryShowsOnTheTwentyEighthInCommonYears)
{
    // 29 February entries of every yearly kind, a reminder on 29 February 2024, entries of 28
    // February and 1 March, and a name day that must give no line.
    writeFile(path(QStringLiteral("pub.dtx")),
        fileBytes({
            { QDate(1996, 2, 29), akBirthday, QStringLiteral("Horymír") },
            { QDate(1990, 2, 28), akEvent, QStringLiteral("Osmadvacátý") },
            { QDate(2000, 2, 29), akAnniversary, QStringLiteral("Svatba") },
            { QDate(1996, 2, 29), akEvent, QStringLiteral("Přestupný") },
            { QDate(2024, 2, 29), akReminder, QStringLiteral("Připomínka") },
            { QDate(2025, 2, 28), akReminder, QStringLiteral("Zítra") },
            { QDate(1996, 3, 1), akEvent, QStringLiteral("Březen") },
            { QDate(1996, 2, 29), akNameDay, QStringLiteral("Horymír Nový") },
        }));
    // A second file, so the private file's line is checked to follow the public ones on the shared
    // day.
    writeFile(path(QStringLiteral("priv.dtx")),
        fileBytes({ { QDate(1992, 2, 29), akBirthday, QStringLiteral("Soukromý") } }));
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    struct Row {
        QDate day;
        QStringList lines;
    };
    // 2025 and 2100 are common years, so their 28 February also carries the 29 February entries.
    // 2000 is a leap year, so its 28 February keeps only Osmadvacátý. In 1995 the entry years 1996
    // and 2000 lie ahead of the day, which gives the bad-year texts, while Soukromý gets 1995 -
    // 1992 = 3.
    const Row rows[] = {
        { QDate(2024, 2, 29), { "Horymír [28.]", "Svatba [24.]", "Přestupný", "Připomínka", "Soukromý [32.]" } },
        { QDate(2024, 2, 28), { "Osmadvacátý" } },
        { QDate(2025, 2, 28),
            { "Horymír [29.]", "Osmadvacátý", "Svatba [25.]", "Přestupný", "Zítra", "Soukromý [33.]" } },
        { QDate(2025, 3, 1), { "Březen" } },
        { QDate(2100, 2, 28), { "Horymír [104.]", "Osmadvacátý", "Svatba [100.]", "Přestupný", "Soukromý [108.]" } },
        { QDate(2000, 2, 28), { "Osmadvacátý" } },
        { QDate(1995, 2, 28),
            { "Horymír [špatný rok narození]", "Osmadvacátý", "Svatba [špatný rok výročí]", "Přestupný",
                "Soukromý [3.]" } },
    };
    // Each day is asked twice: first against whatever window is loaded, where a day outside it
    // makes the selection reload, then after a reload 200 days earlier, which still holds the day
    // inside its 250 days.
    for (const Row& row : rows) {
        EXPECT_EQ(engine.SelectDayEntries(row.day), row.lines) << row.day.toString(Qt::ISODate).toStdString();
        // The same whether the window starts on the day or months before it.
        engine.ReloadOccurrences(row.day.addDays(-200));
        // The same lines, whatever the window's start, prove that the age and the 28 February rule
        // depend only on the shown day.
        EXPECT_EQ(engine.SelectDayEntries(row.day), row.lines) << row.day.toString(Qt::ISODate).toStdString();
    }

    // FOccurrences carries the key of the day the line is shown on.
    engine.ReloadOccurrences(QDate(2025, 1, 1));
    // With 2025 a common year, the 29 February lines carry the key of 28 February (2 * 256 + 28),
    // next to the true 28 February lines and in file order.
    EXPECT_EQ(keysOf(engine.occurrences(), 2 * 256 + 28),
        (QStringList { "Horymír [29.]", "Osmadvacátý", "Svatba [25.]", "Přestupný", "Zítra", "Soukromý [33.]" }));
    EXPECT_TRUE(keysOf(engine.occurrences(), 2 * 256 + 29).isEmpty());
}

// yearlyDay gives the date in a given year for a month and day; 29 February falls back to 28
// February when that year has no 29 February.
TEST(YearlyDay, TheLastDayOfFebruaryStandsForTheTwentyNinthInCommonYears)
{
    EXPECT_EQ(OccurrenceEngine::yearlyDay(2, 29, 2024), QDate(2024, 2, 29));
    EXPECT_EQ(OccurrenceEngine::yearlyDay(2, 29, 2025), QDate(2025, 2, 28));
    // 1900 is divisible by 100 but not by 400, so it is a common year.
    EXPECT_EQ(OccurrenceEngine::yearlyDay(2, 29, 1900), QDate(1900, 2, 28));
    EXPECT_EQ(OccurrenceEngine::yearlyDay(2, 29, 2000), QDate(2000, 2, 29));
    EXPECT_EQ(OccurrenceEngine::yearlyDay(2, 28, 2024), QDate(2024, 2, 28));
    EXPECT_EQ(OccurrenceEngine::yearlyDay(12, 31, 2025), QDate(2025, 12, 31));
    EXPECT_TRUE(OccurrenceEngine::showsYearlyOn(2, 29, QDate(2023, 2, 28)));
    // In a leap year 28 February does not carry the 29 February entries; they have their own day.
    EXPECT_FALSE(OccurrenceEngine::showsYearlyOn(2, 29, QDate(2024, 2, 28)));
    EXPECT_FALSE(OccurrenceEngine::showsYearlyOn(2, 29, QDate(2023, 3, 1)));
}

// A reminder shows only on its own full date and only when a window holds it.
TEST_F(Engine, RemindersOnlyInsideTheWindow)
{
    clock.setToday(QDate(2024, 8, 10));
    writeFile(path(QStringLiteral("pub.dtx")),
        fileBytes({ { QDate(2024, 8, 9), akReminder, QStringLiteral("Včera") },
            { QDate(2023, 8, 12), akReminder, QStringLiteral("Loni") } }));
    use(QStringLiteral("pub.dtx"), QString());
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // Včera is one day before the window start and Loni a year before, so neither gives a line.
    EXPECT_TRUE(engine.occurrences().isEmpty());
    // A reminder does not repeat yearly: 12 August 2024 does not show the reminder of 12 August
    // 2023.
    EXPECT_TRUE(engine.SelectDayEntries(QDate(2024, 8, 12)).isEmpty()); // same day of another year
    // Yesterday lies before the window: a new window starts there.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 8, 9)), QStringList { QStringLiteral("Včera") });
    // A day before the window makes the selection reload with the window starting at that day.
    EXPECT_EQ(engine.windowStart(), QDate(2024, 8, 9));
    // 9 August 2024 + 250 days is 16 April 2025.
    EXPECT_EQ(engine.windowEnd(), QDate(2024, 8, 9).addDays(250));
    // 9 August 2025 lies past that end, so the selection reloads there, and the 2024 reminder does
    // not show a year later.
    EXPECT_TRUE(engine.SelectDayEntries(QDate(2025, 8, 9)).isEmpty());
}

// Reading order sets line order: public file, private file, then the enabled .imp packages sorted
// by name.
TEST_F(Engine, FilesAreReadPublicPrivateThenEnabledPackagesByName)
{
    const QDate day(2024, 9, 1);
    writeFile(path(QStringLiteral("pub.dtx")),
        fileBytes({ { day, akEvent, QStringLiteral("veřejné") },
            { QDate(1999, 1, 1), akNameDay, QStringLiteral("Pavel") } }));
    writeFile(path(QStringLiteral("priv.dtx")),
        fileBytes(
            { { day, akEvent, QStringLiteral("osobní") }, { QDate(1970, 5, 5), akBirthday, QStringLiteral("Petr") } }));
    writeFile(packages() + QStringLiteral("b.imp"), fileBytes({ { day, akEvent, QStringLiteral("b") } }));
    writeFile(packages() + QStringLiteral("a.imp"),
        fileBytes({ { day, akEvent, QStringLiteral("a") }, { day, akNameDay, QStringLiteral("Ája") } }));
    // A name starting with a dot is still read, and sorts before "a".
    writeFile(packages() + QStringLiteral(".skryty.imp"), fileBytes({ { day, akEvent, QStringLiteral("skrytý") } }));
    // This package is disabled in the registry and gives no line.
    writeFile(packages() + QStringLiteral("vypnuty.imp"), fileBytes({ { day, akEvent, QStringLiteral("vypnutý") } }));
    writeFile(packages() + QStringLiteral("text.imp"), fileBytes({ { day, akEvent, QStringLiteral("text") } }));
    writeFile(packages() + QStringLiteral("jiny.dtx"), fileBytes({ { day, akEvent, QStringLiteral("jiný") } }));
    // A folder whose name ends in .imp is not read as a package.
    QDir().mkpath(packages() + QStringLiteral("slozka.imp"));
    setPackageEnabled(user, QStringLiteral("vypnuty"), false);
    // A registry value written as the text "ano" does not disable the package; "text" still shows.
    user.writeString(RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection), QStringLiteral("text"),
        QStringLiteral("ano"));
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // jiny.dtx is not read: only files ending in .imp count as packages.
    EXPECT_EQ(engine.SelectDayEntries(day),
        (QStringList { QStringLiteral("veřejné"), QStringLiteral("osobní"), QStringLiteral("skrytý"),
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("text") }));
    // Name days in packages are watched too, after those of the two data files.
    EXPECT_EQ(engine.watchedNames(),
        (QStringList { QStringLiteral("Pavel"), QStringLiteral("Petr"), QStringLiteral("Ája") }));
}

// The list may follow a header of values the reader skips by their type.
TEST_F(Engine, HeadersBeforeTheListArePassedOver)
{
    struct Row {
        QByteArray header;
        const char* what;
    };
    // A string and an extended float, written by the same writer as the list.
    QByteArray withStringAndFloat;
    {
        ValueWriter w(withStringAndFloat);
        w.writeString(QStringLiteral("0123456789abcdef0123456789abcdef"));
        w.writeExtended(38353.0);
    }
    // One header per group of tags the reader must pass over, labelled by what each holds.
    const Row rows[] = {
        { QByteArray(), "no header" },
        { withStringAndFloat, "password record and header date" },
        { QByteArray("\x00\x08\x09", 3), "end marker, false, true" },
        { QByteArray("\x02\x05\x03\x01\x02\x04\x01\x02\x03\x04", 10), "integers" },
        { QByteArray("\x0f\x01\x02\x03\x04", 5), "single" },
        { QByteArray("\x10\x01\x02\x03\x04\x05\x06\x07\x08", 9), "currency" },
        { QByteArray("\x11\x01\x02\x03\x04\x05\x06\x07\x08", 9), "date" },
        { QByteArray("\x13\x01\x02\x03\x04\x05\x06\x07\x08", 9), "int64" },
        { QByteArray("\x0c\x02\x00\x00\x00hi\x12\x01\x00\x00\x00h\x00\x14\x01\x00\x00\x00x", 20),
            "long, wide and UTF-8 strings" },
    };
    // Each header must leave the single record readable and shown on 1 September 2024.
    for (const Row& row : rows) {
        writeFile(path(QStringLiteral("pub.dtx")),
            fileBytes({ { QDate(1990, 9, 1), akEvent, QStringLiteral("Den") } }, row.header));
        use(QStringLiteral("pub.dtx"), QString());
        engine.ReloadOccurrences(QDate(2024, 8, 10));
        EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 1)), QStringList { QStringLiteral("Den") }) << row.what;
    }
    // A header starting with one of these tags makes the whole file fail with the invalid-format
    // message naming the file.
    for (const char tag : { '\x07', '\x0a', '\x0b', '\x0d', '\x0e', '\x15', '\xff' }) {
        writeFile(path(QStringLiteral("pub.dtx")), fileBytes({}, QByteArray(1, tag)));
        // errorOf returns the message of the error the reload throws.
        EXPECT_EQ(errorOf([&] { engine.ReloadOccurrences(QDate(2024, 8, 10)); }),
            QStringLiteral("Nelze načíst datový soubor „%1“: Neplatný formát datového souboru")
                .arg(path(QStringLiteral("pub.dtx"))))
            << "tag " << int(static_cast<unsigned char>(tag));
    }
}

// Records this version cannot read (a newer kind, a date past 9999, names that are no
// valid text) hide only themselves: the file's other entries are shown.
TEST_F(Engine, RecordsThisVersionCannotReadHideOnlyThemselves)
{
    // A stored file with records this reader cannot take; its readable records must still show.
    QFile fixture(QStringLiteral(DATORKA_TEST_FIXTURES "/kept-unread.dtx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeFile(path(QStringLiteral("pub.dtx")), fixture.readAll());
    use(QStringLiteral("pub.dtx"), QString());
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // Jan Novák's record and Pout are read although records around them are skipped.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 3, 5)), QStringList { QStringLiteral("Jan Novák [75.]") });
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 3, 6)), QStringList { QStringLiteral("Pout") });
    EXPECT_EQ(engine.watchedNames(), QStringList { QStringLiteral("Jan Novák") });
}

// A damaged public or private file ends the reload with an error, and what was read before the
// damage stays.
TEST_F(Engine, DataFileFailuresReachTheCallerAndKeepWhatWasRead)
{
    QByteArray broken = fileBytes({ { QDate(1990, 9, 1), akEvent, QStringLiteral("Před chybou") },
        { QDate(1990, 9, 1), akBirthday, QStringLiteral("Jana") } });
    // Dropping the last byte removes the list end, so the reader goes on to the bytes appended
    // next.
    broken.chop(1); // no list end
    // Two more records are read first; the damage comes after them.
    broken.append("\x04\x01"); // a date cut short
    writeFile(path(QStringLiteral("pub.dtx")), broken);
    writeFile(
        path(QStringLiteral("priv.dtx")), fileBytes({ { QDate(1990, 9, 1), akEvent, QStringLiteral("Osobní") } }));
    writeFile(
        packages() + QStringLiteral("a.imp"), fileBytes({ { QDate(1990, 9, 1), akEvent, QStringLiteral("Balíček") } }));
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    int trayCalls = 0;
    // Counts tray refreshes; a failed today pass must not refresh the tray.
    engine.setUpdateTrayIcon([&] { ++trayCalls; });
    // The today pass stops at the damaged public file, so the window pass never runs.
    ASSERT_EQ(errorOf([&] { engine.ReloadOccurrences(QDate(2024, 8, 10)); }),
        QStringLiteral("Nelze načíst datový soubor „%1“: Chyba při čtení dat").arg(path(QStringLiteral("pub.dtx"))));
    // The today-only pass failed: no tray refresh, its bounds stay, its lines too.
    EXPECT_EQ(trayCalls, 0);
    // The bounds are those of the one-day today pass: 10 to 11 August 2024.
    EXPECT_EQ(engine.windowStart(), QDate(2024, 8, 10));
    EXPECT_EQ(engine.windowEnd(), QDate(2024, 8, 11));
    // The two records before the damage are kept, keyed 9 * 256 + 1 = 2305, and Jana is aged 2024
    // - 1990 = 34.
    EXPECT_EQ(engine.occurrences(),
        (QList<Occurrence> {
            { QStringLiteral("Před chybou"), 9 * 256 + 1 }, { QStringLiteral("Jana [34.]"), 9 * 256 + 1 } }));
    EXPECT_EQ(engine.watchedNames(), QStringList { QStringLiteral("Jana") });

    // A private file with an unknown tag: the public lines read before it stay.
    writeFile(
        path(QStringLiteral("pub.dtx")), fileBytes({ { QDate(1990, 9, 1), akEvent, QStringLiteral("Veřejné") } }));
    // A private file holding one tag byte that the reader rejects.
    writeFile(path(QStringLiteral("priv.dtx")), QByteArray("\x07", 1));
    // The failed today pass later leaves its window at this date.
    clock.setToday(QDate(2024, 1, 1));
    use(QStringLiteral("pub.dtx"), QString());
    // Without the private file the reload succeeds, so the error comes from the private file
    // alone.
    engine.ReloadOccurrences(QDate(2024, 8, 10)); // fine without the private file
    // The same call as use() with both files, made directly.
    engine.setDataFiles(path(QStringLiteral("pub.dtx")), path(QStringLiteral("priv.dtx")), packages());
    try {
        engine.ReloadOccurrences(QDate(2024, 8, 10));
        ADD_FAILURE() << "no error";
    } catch (const DatorkaError& e) {
        // The message names the file to mend, and does not call it a package.
        EXPECT_EQ(e.message(),
            QStringLiteral("Nelze načíst datový soubor „%1“: Neplatný formát datového souboru")
                .arg(path(QStringLiteral("priv.dtx"))));
    }
    // The window start shows the failed pass was the today pass for 1 January 2024.
    EXPECT_EQ(engine.windowStart(), QDate(2024, 1, 1));
    // The public line read before the private file stays after the error.
    EXPECT_EQ(engine.occurrences(), (QList<Occurrence> { { QStringLiteral("Veřejné"), 9 * 256 + 1 } }));
}

// A damaged package is skipped without an error; what was read from it before the damage stays,
// and the packages after it are read.
TEST_F(Engine, PackageFailuresAreSwallowed)
{
    const QDate day(2024, 9, 1);
    QByteArray broken
        = fileBytes({ { day, akEvent, QStringLiteral("b před chybou") }, { day, akNameDay, QStringLiteral("Bára") } });
    broken.chop(1);
    // Drops the list end and appends a record whose name has the wrong type.
    broken.append("\x02\x01\x02\x00\x04", 5); // a name of the wrong type
    // A package starting with a rejected tag gives no line.
    writeFile(packages() + QStringLiteral("a.imp"), QByteArray("\x07\x01\x00", 3));
    writeFile(packages() + QStringLiteral("b.imp"), broken);
    // A package ending after its first byte gives no line.
    writeFile(packages() + QStringLiteral("c.imp"), QByteArray("\x01", 1)); // ends early
    // A package after the damaged ones must still be read.
    writeFile(packages() + QStringLiteral("d.imp"), fileBytes({ { day, akEvent, QStringLiteral("d") } }));
    use(QString(), QString());
    // No error reaches the caller, unlike a damaged data file.
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // The record of b.imp before the damage and the whole of d.imp show, in package name order.
    EXPECT_EQ(engine.SelectDayEntries(day), (QStringList { QStringLiteral("b před chybou"), QStringLiteral("d") }));
    // Bára, read from b.imp before its damage, stays watched.
    EXPECT_EQ(engine.watchedNames(), QStringList { QStringLiteral("Bára") });
    // Selecting a day records it as the selected date.
    EXPECT_TRUE(engine.dayEntriesDate() == day);
}

// A missing file, a folder in place of a file, empty paths and a missing packages folder give no
// lines and no error.
TEST_F(Engine, MissingFilesEmptyPathsAndFoldersAreSkipped)
{
    QDir().mkpath(path(QStringLiteral("folder.dtx")));
    // An empty packages path means no packages are read.
    engine.setDataFiles(path(QStringLiteral("missing.dtx")), path(QStringLiteral("folder.dtx")), QString());
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // A packages folder that does not exist is skipped.
    engine.setDataFiles(QString(), QString(), path(QStringLiteral("no such folder/")));
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // Nothing was readable, so both lists stay empty.
    EXPECT_TRUE(engine.occurrences().isEmpty());
    EXPECT_TRUE(engine.watchedNames().isEmpty());
}

// The today pass reads only the data files for today and hands them to the tray; the window pass
// then adds the packages for the displayed date.
TEST_F(Engine, TodayPassFeedsTheTrayAndTheWindowPassThePanel)
{
    // Displayed date 300 days ahead of today.
    clock.setToday(QDate(2024, 8, 10));
    writeFile(path(QStringLiteral("priv.dtx")),
        fileBytes({ { QDate(1990, 8, 10), akBirthday, QStringLiteral("Dnešní") },
            { QDate(2024, 8, 10), akReminder, QStringLiteral("Dnes") },
            { QDate(2024, 8, 11), akReminder, QStringLiteral("Zítra") } }));
    writeFile(packages() + QStringLiteral("p.imp"),
        fileBytes({ { QDate(1990, 8, 10), akBirthday, QStringLiteral("Z balíčku") } }));
    use(QString(), QStringLiteral("priv.dtx"));
    QStringList trayLines;
    QStringList trayWatched;
    QDate trayWindowEnd;
    // Runs inside the reload, after the today pass and before the window pass, so it captures what
    // that pass gave.
    engine.setUpdateTrayIcon([&] {
        trayLines = engine.SelectDayEntries(clock.today());
        trayWatched = engine.watchedNames();
        trayWindowEnd = engine.windowEnd();
    });
    // 10 August 2024 + 300 days is 6 June 2025; the window runs from there.
    const QDate displayed = clock.today().addDays(300);
    engine.ReloadOccurrences(displayed);
    // Today's lines: the birthday aged 2024 - 1990 = 34 and today's reminder. Tomorrow's reminder
    // falls outside the one-day pass, and the package's line is not read in this pass.
    EXPECT_EQ(trayLines, (QStringList { QStringLiteral("Dnešní [34.]"), QStringLiteral("Dnes") }));
    EXPECT_EQ(trayWatched, QStringList { QStringLiteral("Dnešní") });
    // The today pass's window holds one day.
    EXPECT_EQ(trayWindowEnd, QDate(2024, 8, 11));
    // The reload leaves no day selected.
    EXPECT_TRUE(engine.dayEntries().isEmpty());
    // After a reload no day is selected, even one selected inside the tray callback.
    EXPECT_FALSE(engine.dayEntriesDate().isValid());
    // After the window pass, the package's birthday is watched too.
    EXPECT_EQ(engine.watchedNames(), (QStringList { QStringLiteral("Dnešní"), QStringLiteral("Z balíčku") }));
    // 10 August 2025 lies inside the window from 6 June 2025; both birthdays get 2025 - 1990 = 35.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 8, 10)),
        (QStringList { QStringLiteral("Dnešní [35.]"), QStringLiteral("Z balíčku [35.]") }));
}

// Looking ahead, the today pass covers the next days too: the tray selects them without
// a reload (a reload there would run the tray refresh inside itself), with the ages of
// those days and the reminders of those dates, still without packages.
TEST_F(Engine, TheTodayPassLooksAheadWithoutAReload)
{
    // The look-ahead reaches past the year's end: 30 December 2024 to 2 January 2025.
    clock.setToday(QDate(2024, 12, 30));
    writeFile(path(QStringLiteral("priv.dtx")),
        fileBytes({ { QDate(1990, 1, 1), akBirthday, QStringLiteral("Novoroční") },
            { QDate(2024, 12, 31), akReminder, QStringLiteral("Silvestr") },
            { QDate(2025, 1, 3), akReminder, QStringLiteral("Po okně") } }));
    writeFile(packages() + QStringLiteral("p.imp"),
        fileBytes({ { QDate(1990, 1, 1), akBirthday, QStringLiteral("Z balíčku") } }));
    use(QString(), QStringLiteral("priv.dtx"));
    // Three days ahead widens the today pass to today plus three days.
    engine.setAheadDays(3);
    QList<QStringList> trayDays;
    int reloads = 0;
    // Selects each day of the today pass from within the reload; a reload started there would run
    // this callback again and raise the count.
    engine.setUpdateTrayIcon([&] {
        ++reloads;
        for (int d = 0; d <= 3; ++d)
            trayDays.append(engine.SelectDayEntries(clock.today().addDays(d)));
    });
    // The displayed date is today, so both passes start on the same day.
    engine.ReloadOccurrences(clock.today());
    // One call proves no selection in the callback reloaded.
    EXPECT_EQ(reloads, 1);
    // Nothing on 30 December; Silvestr on 31 December; Novoroční on 1 January aged 2025 - 1990 =
    // 35; nothing on 2 January, since the reminder of 3 January lies past the fourth day and
    // packages are not read in this pass.
    EXPECT_EQ(trayDays,
        (QList<QStringList> { {}, { QStringLiteral("Silvestr") }, { QStringLiteral("Novoroční [35.]") }, {} }));
    // The window pass is as before: it starts at the displayed day.
    EXPECT_EQ(engine.windowEnd(), clock.today().addDays(OccurrenceEngine::kWindowDays));
    // The window pass adds the package's birthday to that day.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 1, 1)),
        (QStringList { QStringLiteral("Novoroční [35.]"), QStringLiteral("Z balíčku [35.]") }));
    // The number is kept within 0..30.
    engine.setAheadDays(99);
    // setAheadDays clamps to the range 0 to kMaxAheadDays: 99 becomes the maximum and -1 becomes
    // 0.
    EXPECT_EQ(engine.aheadDays(), OccurrenceEngine::kMaxAheadDays);
    engine.setAheadDays(-1);
    EXPECT_EQ(engine.aheadDays(), 0);
}

// A reload started by a selection runs the tray callback, which makes a selection of its own; the
// outer selection must finish with its own date and lines.
TEST_F(Engine, ReloadInsideASelectionEndsWithTheOuterDate)
{
    writeFile(path(QStringLiteral("pub.dtx")),
        fileBytes({ { QDate(2000, 8, 10), akEvent, QStringLiteral("dnes") },
            { QDate(2000, 3, 1), akEvent, QStringLiteral("jaro") } }));
    use(QStringLiteral("pub.dtx"), QString());
    QStringList seen;
    QDate seenDate;
    // Selects today from within the reload and records the date then selected.
    engine.setUpdateTrayIcon([&] {
        seen = engine.SelectDayEntries(clock.today());
        seenDate = engine.dayEntriesDate();
    });
    // Before the first reload the window is empty: any date reloads.
    const QStringList& lines = engine.SelectDayEntries(QDate(2030, 3, 1));
    // The first selection reloaded, because no window was loaded yet; inside it the tray saw
    // today's event.
    EXPECT_EQ(seen, QStringList { QStringLiteral("dnes") });
    EXPECT_EQ(seenDate, clock.today());
    // The reference returned by the outer selection holds the outer day's lines, not the tray's.
    EXPECT_EQ(lines, QStringList { QStringLiteral("jaro") });
    // The outer date replaces the one the tray selected.
    EXPECT_EQ(engine.dayEntriesDate(), QDate(2030, 3, 1));
    // The reload's window starts at the asked day, 1 March 2030.
    EXPECT_EQ(engine.windowStart(), QDate(2030, 3, 1));
}

// Unchanged files are taken from a cache; a file changed on disk is read again, but only at the
// next reload.
TEST_F(Engine, SameDateTwiceIsFreeUntilTheNextReloadAndChangedFilesAreReadAgain)
{
    const QString file = path(QStringLiteral("pub.dtx"));
    writeFile(file, fileBytes({ { QDate(2000, 9, 1), akEvent, QStringLiteral("AAAA") } }));
    use(QStringLiteral("pub.dtx"), QString());
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 1)), QStringList { QStringLiteral("AAAA") });
    // One read serves both the today pass and the window pass of a reload.
    EXPECT_EQ(files.read, QStringList { file }) << "read once for both passes";

    // Same size, replaced the way the program saves (a new file renamed over it).
    FileSystem::writeFileAtomically(file, fileBytes({ { QDate(2000, 9, 1), akEvent, QStringLiteral("BBBB") } }));
    // Without a reload the lines stay those read before the replacement.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 1)), QStringList { QStringLiteral("AAAA") }); // no reload yet
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 1)), QStringList { QStringLiteral("BBBB") });

    // Same size, rewritten in place.
    writeFile(file, fileBytes({ { QDate(2000, 9, 1), akEvent, QStringLiteral("CCCC") } }));
    // A same-size rewrite in place is noticed too.
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 1)), QStringList { QStringLiteral("CCCC") });
    // One read per change: the first load, the replacement and the rewrite.
    EXPECT_EQ(files.read.size(), 3);

    // Unchanged: the cache answers.
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    // A new window start with unchanged files reads nothing.
    engine.ReloadOccurrences(QDate(2025, 1, 1));
    // Still three reads after the two reloads.
    EXPECT_EQ(files.read.size(), 3);
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 9, 1)), QStringList { QStringLiteral("CCCC") });

    // A package added to the folder is found at the next reload.
    writeFile(
        packages() + QStringLiteral("novy.imp"), fileBytes({ { QDate(2000, 9, 1), akEvent, QStringLiteral("nový") } }));
    // The packages folder is listed again at each reload, so the new package shows.
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_EQ(
        engine.SelectDayEntries(QDate(2024, 9, 1)), (QStringList { QStringLiteral("CCCC"), QStringLiteral("nový") }));
}

// Selecting a day gives the lines of a plain list built here from the entries
// themselves, by the rules as the user sees them: every file in reading order, each
// entry in file order; an entry shows on the days with its month and day (a reminder
// only on its own date), aged for the year of that day.
TEST_F(Engine, IndexedSelectionMatchesAPlainList)
{
    // 1500 pseudo-random entries spread over three files, checked day by day against a direct
    // reading of the rules.
    QList<Entry> pub, priv, pkg;
    const QString names[] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    for (int i = 0; i < 1500; ++i) {
        // Multiplying by 7919 and taking the remainder spreads the dates over 30000 days from 1
        // January 1950, about 82 years.
        const QDate d = QDate(1950, 1, 1).addDays((i * 7919) % 30000);
        // Every sixth entry has no kind; the others cycle through the kind values 0 to 4.
        const int kind = i % 6 == 5 ? -1 : i % 5;
        (i % 3 == 0 ? pub : i % 3 == 1 ? priv : pkg).append({ d, kind, names[i % 3] + QString::number(i) });
    }
    // A reminder inside the window and the same day a year later outside it.
    pub.append({ QDate(2025, 2, 14), akReminder, QStringLiteral("R") });
    pub.append({ QDate(2026, 2, 14), akReminder, QStringLiteral("R next year") });
    // A reminder a year before the window, on a day that lies inside it.
    priv.append({ QDate(2023, 9, 1), akReminder, QStringLiteral("R last year") });
    // 29 February entries of a yearly kind and a reminder, the reminder dated before the window.
    pub.append({ QDate(1996, 2, 29), akBirthday, QStringLiteral("Leap") });
    pkg.append({ QDate(2000, 2, 29), akEvent, QStringLiteral("Leap event") });
    priv.append({ QDate(2024, 2, 29), akReminder, QStringLiteral("Leap reminder") });
    writeFile(path(QStringLiteral("pub.dtx")), fileBytes(pub));
    writeFile(path(QStringLiteral("priv.dtx")), fileBytes(priv));
    writeFile(packages() + QStringLiteral("p.imp"), fileBytes(pkg));
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    const QDate start(2024, 8, 10);
    engine.ReloadOccurrences(start);

    // Builds a day's lines by scanning every file in reading order and every entry in file order.
    auto expectedOn = [&](QDate day) {
        QStringList out;
        // Files in the engine's reading order: public, private, package.
        for (const QList<Entry>* file : { &pub, &priv, &pkg }) {
            for (const Entry& e : *file) {
                const int kind = e.kind < 0 ? akBirthday : e.kind;
                // 29 February's yearly entries show on 28 February in a common year.
                const bool leapDayOnTheTwentyEighth = e.date.month() == 2 && e.date.day() == 29
                    && !QDate::isLeapYear(day.year()) && day.month() == 2 && day.day() == 28;
                // Kinds after the reminder, such as name days, give no line.
                if (kind > akReminder)
                    continue;
                // A reminder needs its full date; a yearly entry needs its month and day, or 29
                // February on a common year's 28 February.
                if (kind == akReminder
                        ? e.date != day
                        : !leapDayOnTheTwentyEighth && (e.date.month() != day.month() || e.date.day() != day.day()))
                    continue;
                // The age for the year of the shown day; a negative one gives the bad-year text,
                // as in the engine.
                const int age = day.year() - e.date.year();
                if (kind == akBirthday)
                    out.append(age >= 0 ? QStringLiteral("%1 [%2.]").arg(e.name).arg(age)
                                        : e.name + QStringLiteral(" [špatný rok narození]"));
                else if (kind == akAnniversary)
                    out.append(age >= 0 ? QStringLiteral("%1 [%2.]").arg(e.name).arg(age)
                                        : e.name + QStringLiteral(" [špatný rok výročí]"));
                else
                    out.append(e.name);
            }
        }
        return out;
    };
    int lines = 0;
    // Every day of the 250-day window, each compared with the direct reading.
    for (QDate d = start; d < start.addDays(250); d = d.addDays(1)) {
        const QStringList expected = expectedOn(d);
        EXPECT_EQ(engine.SelectDayEntries(d), expected) << d.toString(Qt::ISODate).toStdString();
        lines += int(expected.size());
    }
    EXPECT_EQ(engine.windowStart(), start);
    // More than 500 lines proves the comparison does not pass on mostly empty days.
    EXPECT_GT(lines, 500);
    EXPECT_TRUE(engine.SelectDayEntries(QDate(2025, 2, 14)).contains(QStringLiteral("R")));
    EXPECT_FALSE(engine.SelectDayEntries(QDate(2025, 2, 14)).contains(QStringLiteral("R next year")));
    // 28 February 2025 shows the 1996 leap-day birthday aged 2025 - 1996 = 29.
    EXPECT_TRUE(engine.SelectDayEntries(QDate(2025, 2, 28)).contains(QStringLiteral("Leap [29.]")));
}

// Files of every kind over all days of the year, with 29 February, reminders, a name
// that is no text and a newer kind: the first picture's reload must give no day other
// lines than a full reload.
struct MixedFiles {
    // Writes three files of 3000 entries between them, the three special 29 February and 28
    // February entries in each, and a public record with a name that is no valid text.
    explicit MixedFiles(const std::function<QString(const QString&)>& path, const QString& packages)
    {
        QList<Entry> pub, priv, pkg;
        for (int i = 0; i < 3000; ++i) {
            const QDate d = QDate(1950, 1, 1).addDays((i * 7919) % 30000);
            // Every seventh entry has no kind; the remaining ones cycle through 0 to 5.
            const int kind = i % 7 == 6 ? -1 : i % 6; // 5: a kind this version does not know
            (i % 3 == 0 ? pub : i % 3 == 1 ? priv : pkg).append({ d, kind, QStringLiteral("Jméno %1").arg(i) });
        }
        // The same three special entries in each file, so every file meets the 28 February rule
        // and a reminder on 28 February 2025.
        for (QList<Entry>* file : { &pub, &priv, &pkg }) {
            file->append({ QDate(1996, 2, 29), akBirthday, QStringLiteral("Přestupný") });
            file->append({ QDate(2000, 2, 29), akEvent, QStringLiteral("Přestupná událost") });
            file->append({ QDate(2025, 2, 28), akReminder, QStringLiteral("Připomínka") });
        }
        // Built as a valid file first, then cut open to append one more record.
        QByteArray pubBytes = fileBytes(pub);
        // A record whose name is no valid text (a lone surrogate) hides only itself.
        pubBytes.chop(1);
        // Appends to the cut bytes, after the last valid record.
        ValueWriter w(pubBytes);
        w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(QDate(1990, 2, 25))));
        w.writeInt8(akEvent);
        // A wide string whose one character cannot form valid text.
        pubBytes.append(char(ValueTag::WString)).append(QByteArray("\x01\x00\x00\x00\x00\xd8", 6));
        // Closes the list again, so only the one record is unreadable.
        w.writeListEnd();
        writeFile(path(QStringLiteral("pub.dtx")), pubBytes);
        writeFile(path(QStringLiteral("priv.dtx")), fileBytes(priv));
        writeFile(packages + QStringLiteral("p.imp"), fileBytes(pkg));
    }
};

// For each case the first-picture reload must give the tray, the picture's days, the first other
// day asked, and after completing, every day the same lines as a full reload.
TEST_F(Engine, FirstPictureGivesEveryDayTheLinesOfAFullReload)
{
    const MixedFiles mixed([this](const QString& name) { return path(name); }, packages());
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    struct Row {
        QDate today;
        int tag; // the picture's day from today
        int aheadDays;
        int firstAskedFrom; // the first day asked after the picture's, from its day
    };
    // Cases: a plain start, 28 February of a common year within the look-ahead, a first question
    // 400 days back, and a picture starting yesterday.
    const Row rows[] = {
        { QDate(2024, 8, 10), 0, 0, 200 }, // far in the window: a search right after the start
        { QDate(2025, 2, 20), 0, 7, 100 }, // 28 February of a common year among the picture's days
        { QDate(2024, 12, 30), 3, 30, -400 }, // a walk into the past, before the window
        { QDate(2025, 2, 27), -1, 3, 40 }, // yesterday's picture
    };
    for (const Row& row : rows) {
        // The picture's day: today moved by the tag, e.g. 30 December 2024 + 3 = 2 January 2025.
        const QDate x = row.today.addDays(row.tag);
        SCOPED_TRACE(x.toString(Qt::ISODate).toStdString());
        clock.setToday(row.today);
        // A separate file access, so the full engine keeps its own cache and reads the files
        // itself.
        FailingFileAccess otherDisk;
        // The reference that reloads in full.
        OccurrenceEngine full(clock, otherDisk, &user);
        full.setDataFiles(path(QStringLiteral("pub.dtx")), path(QStringLiteral("priv.dtx")), packages());
        full.setAheadDays(row.aheadDays);
        engine.setAheadDays(row.aheadDays);
        // The tray reads today and the days ahead within the reload.
        auto trayDays = [&](OccurrenceEngine& e) {
            QList<QStringList> out;
            for (int i = 0; i <= row.aheadDays; ++i)
                out.append(e.SelectDayEntries(row.today.addDays(i)));
            return out;
        };
        // Both tray callbacks capture these locals by reference.
        QList<QStringList> trayFull, trayFirst;
        full.setUpdateTrayIcon([&] { trayFull = trayDays(full); });
        engine.setUpdateTrayIcon([&] { trayFirst = trayDays(engine); });
        full.ReloadOccurrences(x);
        engine.ReloadFirstPicture(x);
        // The today pass of the first picture gives the tray what the full reload's gives.
        EXPECT_EQ(trayFirst, trayFull);
        // At least one of the tray's days has lines, so the equality is not between empty lists.
        EXPECT_FALSE(trayFull.first().isEmpty() && trayFull.last().isEmpty());
        // After the picture alone the lines are not yet complete.
        ASSERT_FALSE(engine.linesComplete());
        // The watched names are complete already after the picture.
        EXPECT_EQ(engine.watchedNames(), full.watchedNames());
        // The picture: its day and the days it lists after it.
        for (int i = 0; i < OccurrenceEngine::kFirstPictureDays; ++i)
            EXPECT_EQ(engine.SelectDayEntries(x.addDays(i)), full.SelectDayEntries(x.addDays(i))) << i;
        // Selecting the picture's own days does not complete the lines.
        EXPECT_FALSE(engine.linesComplete()) << "the picture's days need nothing more";
        // Clears the callbacks before the captured locals go out of scope; a later reload of the
        // fixture's engine would otherwise reach them.
        engine.setUpdateTrayIcon({});
        full.setUpdateTrayIcon({});

        // The first other day asked for completes the lines.
        const QDate asked = x.addDays(row.firstAskedFrom);
        // A negative offset walks backward, a positive one forward.
        const WalkDirection way = row.firstAskedFrom < 0 ? WalkDirection::Backward : WalkDirection::Forward;
        // The first day outside the picture gives a full reload's lines.
        EXPECT_EQ(engine.SelectDayEntries(asked, way), full.SelectDayEntries(asked, way));
        // That question completed the lines.
        EXPECT_TRUE(engine.linesComplete());
        // Reloads both again, to compare the lines completed by an explicit call.
        full.ReloadOccurrences(x);
        engine.ReloadFirstPicture(x);
        // Completes the lines without a day being asked.
        engine.CompleteLines();
        EXPECT_TRUE(engine.linesComplete());
        // The completed list equals a full reload's, order and keys included.
        EXPECT_EQ(engine.occurrences(), full.occurrences());
        int lines = 0;
        // Every day of the window must match, not only those asked above.
        for (QDate d = x; d < x.addDays(OccurrenceEngine::kWindowDays); d = d.addDays(1)) {
            const QStringList expected = full.SelectDayEntries(d);
            EXPECT_EQ(engine.SelectDayEntries(d), expected) << d.toString(Qt::ISODate).toStdString();
            lines += int(expected.size());
        }
        // More than 1000 lines proves the days compared are not mostly empty.
        EXPECT_GT(lines, 1000);
        // Completing does not move the window from the picture's day.
        EXPECT_EQ(engine.windowStart(), x);
    }
}

// The rest of the first picture read on another thread: what it gave is taken for the
// files still as they were, a file changed meanwhile is read again, and every day has the
// lines of a full reload.
TEST_F(Engine, TheRestReadOnAnotherThreadGivesTheLinesOfAFullReload)
{
    // The same mixed files as the test before.
    const MixedFiles mixed([this](const QString& name) { return path(name); }, packages());
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    const QDate x = clock.today();
    // Before a first picture there is nothing to prepare, so the returned job is empty.
    EXPECT_FALSE(engine.PrepareCompleteLines()) << "nothing to prepare before a first picture";
    engine.ReloadFirstPicture(x);
    ASSERT_FALSE(engine.linesComplete());
    // A job that reads the files the picture left out; it can run on another thread.
    const OccurrenceEngine::PrepareJob job = engine.PrepareCompleteLines();
    ASSERT_TRUE(job);
    std::shared_ptr<const OccurrenceEngine::PreparedFiles> prepared;
    // Runs the job on a worker thread and waits for it before the engine continues.
    std::thread worker([&] { prepared = job(); });
    worker.join();
    // The job gave its prepared files.
    ASSERT_TRUE(prepared);

    // Meanwhile the private file got one more entry (and another size).
    QList<Entry> priv;
    for (int i = 0; i < 40; ++i)
        priv.append({ QDate(1960, 8, 20).addDays(i), akBirthday, QStringLiteral("Nový %1").arg(i) });
    // A different size from the file the job read.
    writeFile(path(QStringLiteral("priv.dtx")), fileBytes(priv));

    // Clears the record, so only the reads made while completing are counted.
    files.read.clear();
    // Takes the prepared results for files unchanged since the job read them and reads changed
    // files again.
    engine.CompleteLinesFrom(prepared);
    EXPECT_TRUE(engine.linesComplete());
    // The public file is unchanged, so its prepared result is used.
    EXPECT_FALSE(files.read.contains(path(QStringLiteral("pub.dtx")))) << "the prepared public file is taken";
    // The private file changed after the job, so it is read again.
    EXPECT_TRUE(files.read.contains(path(QStringLiteral("priv.dtx")))) << "the changed private file is read again";

    FailingFileAccess otherDisk;
    OccurrenceEngine full(clock, otherDisk, &user);
    full.setDataFiles(path(QStringLiteral("pub.dtx")), path(QStringLiteral("priv.dtx")), packages());
    full.ReloadOccurrences(x);
    EXPECT_EQ(engine.watchedNames(), full.watchedNames());
    for (QDate d = x; d < x.addDays(OccurrenceEngine::kWindowDays); d = d.addDays(1))
        ASSERT_EQ(engine.SelectDayEntries(d), full.SelectDayEntries(d)) << d.toString(Qt::ISODate).toStdString();
    // The new private content shows: Nový 0 was born on 20 August 1960.
    EXPECT_TRUE(full.SelectDayEntries(QDate(2024, 8, 20)).join(u'\n').contains(QStringLiteral("Nový 0")));
    // Complete lines need nothing more: a second hand-over changes nothing.
    EXPECT_FALSE(engine.PrepareCompleteLines());
    // A second hand-over after the lines are complete changes no line.
    engine.CompleteLinesFrom(prepared);
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 8, 20)), full.SelectDayEntries(QDate(2024, 8, 20)));
}

// A damaged file fails the first picture's reload exactly as a full one: the same
// message (also for a damage among the days the picture does not read), one tray
// refresh less, and every line read before the damage.
TEST_F(Engine, FirstPictureFailsAsAFullReloadFails)
{
    // Two good records; each damaged copy keeps them and breaks what follows.
    const QByteArray good = fileBytes({ { QDate(1990, 12, 1), akEvent, QStringLiteral("Před chybou") },
        { QDate(1990, 8, 10), akBirthday, QStringLiteral("Jana") } });
    // Ends with a date cut short after the good records.
    QByteArray cut = good;
    cut.chop(1);
    cut.append("\x04\x01"); // a date cut short
    // Holds a number where the name belongs, then a valid record after it.
    QByteArray noName = good;
    noName.chop(1);
    {
        ValueWriter w(noName);
        w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(QDate(1990, 12, 1))));
        w.writeInt8(akEvent);
        // The reader finds the wrong type at the name.
        w.writeInteger(7); // a number where the name belongs
        // A valid record after the damage; the tests do not expect its line among those read
        // before the damage.
        w.writeRecord(
            static_cast<std::int32_t>(DayNumber::fromDate(QDate(1990, 12, 1))), akEvent, QStringLiteral("Po chybě"));
        w.writeListEnd();
    }
    // Ends with a string whose declared length runs past the file's end.
    QByteArray longName = good;
    longName.chop(1);
    {
        ValueWriter w(longName);
        w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(QDate(1990, 12, 1))));
        w.writeInt8(akReminder);
        longName.append(char(ValueTag::Utf8String))
            .append(QByteArray("\xff\x00\x00\x00"
                               "abc",
                7)); // longer than the file
    }
    writeFile(
        path(QStringLiteral("priv.dtx")), fileBytes({ { QDate(1990, 12, 1), akEvent, QStringLiteral("Osobní") } }));
    // Each damaged copy must fail the first picture with the same message as a full reload.
    for (const QByteArray& damaged : { cut, noName, longName }) {
        writeFile(path(QStringLiteral("pub.dtx")), damaged);
        use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
        int trayCalls = 0;
        engine.setUpdateTrayIcon([&] { ++trayCalls; });
        const QString fullError = errorOf([&] { engine.ReloadOccurrences(QDate(2024, 8, 10)); });
        ASSERT_FALSE(fullError.isEmpty());
        const QList<Occurrence> fullLines = engine.occurrences();
        const QStringList fullWatched = engine.watchedNames();
        // Clears the cache so the first picture reads the damaged file again rather than taking
        // the full reload's result.
        engine.clearFileCache();
        // The message matches even where the damage lies among records the picture reads only
        // later.
        EXPECT_EQ(errorOf([&] { engine.ReloadFirstPicture(QDate(2024, 8, 10)); }), fullError);
        // Both failed in the today pass, so the tray was never refreshed.
        EXPECT_EQ(trayCalls, 0);
        // After the failure the engine counts its lines complete.
        EXPECT_TRUE(engine.linesComplete());
        // Lines and watched names match the full reload's, both read up to the damage.
        EXPECT_EQ(engine.occurrences(), fullLines);
        EXPECT_EQ(engine.watchedNames(), fullWatched);
        // The record before the damage is kept with the key 12 * 256 + 1 = 3073.
        EXPECT_TRUE(fullLines.contains(Occurrence { QStringLiteral("Před chybou"), 12 * 256 + 1 }));
    }
}
} // namespace

namespace {
// Locations that a test moves while the engine runs.
struct MovableLocations final : DataFileLocations {
    // Tests change these paths while the engine runs.
    DataFilePaths paths;
    // Gives the paths as they are at the moment of the call.
    DataFilePaths currentPaths() const override { return paths; }
    QString GetPublicDataFile() override { return paths.publicDataFile; }
    QString GetPrivateDataFile() override { return paths.privateDataFile; }
};
} // namespace

// Every reload asks where the files are now, also the one a day outside the window
// causes: a moved file is read from its new place without a restart.
TEST_F(Engine, EveryReloadReadsTheLocationsAsTheyAreNow)
{
    // Two files with different birthdays on the same day show which file was read.
    writeFile(path(QStringLiteral("a.dtx")), fileBytes({ { QDate(1990, 9, 20), akBirthday, QStringLiteral("Adam") } }));
    writeFile(path(QStringLiteral("b.dtx")), fileBytes({ { QDate(1990, 9, 20), akBirthday, QStringLiteral("Bára") } }));
    MovableLocations locations;
    locations.paths.privateDataFile = path(QStringLiteral("a.dtx"));
    // From here the engine asks these locations for its data files.
    engine.setLocations(&locations);
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 20)), QStringList { QStringLiteral("Adam [34.]") });

    // Moves the private file's location without a reload.
    locations.paths.privateDataFile = path(QStringLiteral("b.dtx"));
    // A selection inside the window does not ask the locations again.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2024, 9, 20)), QStringList { QStringLiteral("Adam [34.]") })
        << "read at the next reload, not before";
    // 20 September 2025 lies past the window's end (16 April 2025), so the selection reloads,
    // reads b.dtx and ages Bára 2025 - 1990 = 35.
    EXPECT_EQ(engine.SelectDayEntries(QDate(2025, 9, 20)), QStringList { QStringLiteral("Bára [35.]") })
        << "a day outside the window reloads";
    // Empty paths: the next reload reads no file.
    locations.paths = {};
    engine.ReloadOccurrences(QDate(2024, 8, 10));
    EXPECT_TRUE(engine.SelectDayEntries(QDate(2024, 9, 20)).isEmpty());
}

namespace {
// A walk backward reloads for windows that end at the day it reaches; every day must
// still show exactly what a reload for that very day shows (forward walks likewise).
TEST_F(Engine, WalksGiveTheLinesOfADayByDayReload)
{
    // 900 pseudo-random entries over three files; walks of many days compare the engine with a
    // reload for each day.
    QList<Entry> pub, priv, pkg;
    for (int i = 0; i < 900; ++i) {
        const int kind = i % 5;
        QDate d = QDate(1960, 1, 1).addDays((i * 7919) % 25000);
        // Reminders get dates from 2023 on, so the walks around 2023 to 2025 meet them on their
        // own dates.
        if (kind == akReminder)
            d = QDate(2023, 1, 1).addDays((i * 37) % 900);
        (i % 3 == 0 ? pub : i % 3 == 1 ? priv : pkg).append({ d, kind, QStringLiteral("N%1").arg(i) });
    }
    // Leap days, days in year 1 and in year 9999, and 28 February 2024 give each file a birthday,
    // a reminder and an anniversary on days the walks reach.
    for (const QDate d : { QDate(1996, 2, 29), QDate(2024, 2, 29), QDate(1, 1, 10), QDate(1, 2, 28), QDate(1, 3, 1),
             QDate(1, 12, 31), QDate(9999, 2, 28), QDate(9999, 12, 31), QDate(2024, 2, 28) }) {
        pub.append({ d, akBirthday, QStringLiteral("B ") + d.toString(Qt::ISODate) });
        priv.append({ d, akReminder, QStringLiteral("R ") + d.toString(Qt::ISODate) });
        pkg.append({ d, akAnniversary, QStringLiteral("A ") + d.toString(Qt::ISODate) });
    }
    writeFile(path(QStringLiteral("pub.dtx")), fileBytes(pub));
    writeFile(path(QStringLiteral("priv.dtx")), fileBytes(priv));
    writeFile(packages() + QStringLiteral("p.imp"), fileBytes(pkg));
    use(QStringLiteral("pub.dtx"), QStringLiteral("priv.dtx"));
    // A reference engine reading through its own file access, reloaded for each day asked.
    OccurrenceEngine reference(clock, LocalFileAccess::instance(), &user);
    reference.setDataFiles(path(QStringLiteral("pub.dtx")), path(QStringLiteral("priv.dtx")), packages());

    struct Walk {
        QDate from;
        int days;
        WalkDirection direction;
    };
    // Two walks over two ends of February each way, and walks to the first and last days the
    // calendar reaches here.
    const Walk walks[] = {
        { QDate(2025, 3, 10), 800, WalkDirection::Backward }, // over two ends of February
        { QDate(2023, 1, 1), 800, WalkDirection::Forward },
        { QDate(1, 10, 1), 274, WalkDirection::Backward }, // to the calendar's first day
        { QDate(9999, 12, 31), 400, WalkDirection::Backward },
        { QDate(9999, 4, 1), 275, WalkDirection::Forward }, // to its last day
    };
    // Every reload refreshes the tray once.
    int reloads = 0;
    // Counts reloads in the walks, one tray refresh per reload.
    engine.setUpdateTrayIcon([&] { ++reloads; });
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.from.toString(Qt::ISODate).toStdString());
        // Puts the window back at today, so each walk starts outside it; the count is then reset.
        engine.ReloadOccurrences(clock.today());
        reloads = 0;
        const int step = walk.direction == WalkDirection::Forward ? 1 : -1;
        int lines = 0;
        for (int i = 0; i < walk.days; ++i) {
            const QDate day = walk.from.addDays(step * i);
            // A reload for the very day gives the lines the walk must show there.
            reference.ReloadOccurrences(day);
            const QStringList expected = reference.SelectDayEntries(day);
            // Compares joined texts, so a failure prints both lists in full.
            ASSERT_EQ(engine.SelectDayEntries(day, walk.direction).join(u'|').toStdString(),
                expected.join(u'|').toStdString())
                << day.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(engine.watchedNames(), reference.watchedNames());
            lines += int(expected.size());
        }
        // More than half as many lines as days proves the walk met entries. The reload bound
        // follows from 250-day windows: an 800-day walk reloads at most 800 / 250 + 1 = 4 times.
        EXPECT_GT(lines, walk.days / 2);
        // One reload per window, whichever way the walk goes.
        EXPECT_LE(reloads, walk.days / OccurrenceEngine::kWindowDays + 1);
    }
}
} // namespace
