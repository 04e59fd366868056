/*
 * Checks entry-kind lookups, date text conversion, row completeness, row and entry conversion,
 * name checking, row comparison and the EntryTable model, mostly with table-driven gtest cases.
 * Each case pairs an input with the expected results of one or more functions, and a failing case
 * prints its input in the test output. The comparison cases and the final sort test share
 * RowComparer. The sort test builds its expected order with a plain stable insertion sort driven
 * by that comparer, so the table's own sort is checked against the comparer rather than against
 * fixed data.
 */
#include "data/Anniversary.h"
#include "calendar/NameDayCalendar.h"
#include "data/EntryTable.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"
#include "support/LoadedCalendar.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {
using K = std::optional<TAnniversaryKind>;

// Builds a TEntryRow from UTF-8 literals in the order date, type, name, flag. The flag defaults to
// PUBLIC, so most cases give only the first three cells.
TEntryRow row(const char* date, const char* type, const char* name, const char* flag = "PUBLIC")
{
    return TEntryRow { QString::fromUtf8(date), QString::fromUtf8(type), QString::fromUtf8(name),
        QString::fromUtf8(flag) };
}
} // namespace

TEST(Kinds, NamesLettersAndLookups)
{
    EXPECT_EQ(KindName(akBirthday), QStringLiteral("narozeniny"));
    EXPECT_EQ(KindName(akReminder), QStringLiteral("připomenutí"));
    EXPECT_EQ(KindName(akNameDay), QStringLiteral("svátek"));

    // Each case gives the expected result of the three text lookups, and an empty optional means
    // no kind. KindOfTypeCell accepts only the exact lower-case names. FindKindByPrefix accepts
    // any case-insensitive prefix, down to one letter. KindOfImportField accepts a full name in
    // any case or a single letter, but not a longer partial prefix such as 'sv' or 'při'.
    struct Case {
        const char* text;
        K typeCell, prefix, importField;
    } cases[] = {
        { "narozeniny", akBirthday, akBirthday, akBirthday },
        { "Narozeniny", {}, akBirthday, akBirthday },
        { "výročí", akAnniversary, akAnniversary, akAnniversary },
        { "VÝROČÍ", {}, akAnniversary, akAnniversary },
        { "vyroci", {}, {}, {} }, // accents count
        { "svátek", akNameDay, akNameDay, akNameDay },
        { "svatek", {}, {}, {} },
        { "sv", {}, akNameDay, {} },
        { "při", {}, akReminder, {} },
        { "N", {}, akBirthday, akBirthday },
        { "n", {}, akBirthday, akBirthday },
        { "v", {}, akAnniversary, akAnniversary },
        { "u", {}, akEvent, akEvent },
        { "P", {}, akReminder, akReminder },
        { "s", {}, akNameDay, akNameDay },
        { "x", {}, {}, {} },
        { "", {}, {}, {} },
        { "narozeninyX", {}, {}, {} },
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(KindOfTypeCell(t), c.typeCell) << c.text;
        EXPECT_EQ(FindKindByPrefix(t), c.prefix) << c.text;
        EXPECT_EQ(KindOfImportField(t), c.importField) << c.text;
    }
    // Single typed letters match without regard to case, as 'U' shows. An accented letter such as
    // 'ú' gives no kind.
    EXPECT_EQ(KindOfTypedChar(u'N'), K(akBirthday));
    EXPECT_EQ(KindOfTypedChar(u'ú'), K());
    EXPECT_EQ(KindOfTypedChar(u'U'), K(akEvent));
    EXPECT_EQ(KindOfTypedChar(u'x'), K());
}

TEST(Anniversary, DateTextBothWays)
{
    // In the output cases here the Czech and Slovak settings differ in the spacing of the short
    // date. Parsing accepts both spellings under either setting.
    const Regional cz(Regional::Czech);
    const Regional sk(Regional::Slovak);
    // Day numbers map so that 2 is 1.1.1900, -693593 is 1.1.0001 and 2958465 is 31.12.9999. One
    // day past that last one gives an empty string instead of a date.
    EXPECT_EQ(DateToText(cz, 18327), QStringLiteral("5.3.1950"));
    EXPECT_EQ(DateToText(sk, 18327), QStringLiteral("5. 3. 1950"));
    EXPECT_EQ(DateToText(cz, 2), QStringLiteral("1.1.1900"));
    EXPECT_EQ(DateToText(cz, -693593), QStringLiteral("1.1.0001"));
    EXPECT_EQ(DateToText(cz, 2958465), QStringLiteral("31.12.9999"));
    EXPECT_EQ(DateToText(cz, 2958466), QString());

    // Each text is parsed under both settings and must give the same day number or none. Leap
    // years follow the calendar: 29.2.2000 parses and 29.2.1900 does not. Two-digit years, missing
    // years and words are rejected.
    struct Case {
        const char* text;
        std::optional<std::int32_t> day;
    } cases[] = {
        { "5.3.1950", 18327 },
        { "05.03.1950", 18327 },
        { "5. 3. 1950", 18327 },
        { "1.1.1900", 2 },
        { "29.2.2000", 36585 },
        { "29.2.1900", {} },
        { "31.2.2005", {} },
        { "5.3.50", {} },
        { "", {} },
        { "5.3.", {} },
        { "pátek", {} },
        { "1.1.0001", -693593 },
        { "31.12.9999", 2958465 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TryTextToDate(cz, QString::fromUtf8(c.text)), c.day) << c.text;
        EXPECT_EQ(TryTextToDate(sk, QString::fromUtf8(c.text)), c.day) << c.text;
    }
    // TextToDate is the throwing form of TryTextToDate. errorOf captures the message of what it
    // throws, so the exact Czech text can be compared.
    EXPECT_EQ(
        errorOf([&] { TextToDate(cz, QStringLiteral("31.2.2005")); }), QStringLiteral("'31.2.2005' není platné datum"));
}

TEST(Anniversary, Completeness)
{
    // Completeness depends on whether the row is the last one. The same blank birthday row is
    // Empty elsewhere and Complete as the last row, while a last row holding only the name day
    // type is Incomplete. A name day needs only a name; the other kinds here need both a date and
    // a name.
    struct Case {
        TEntryRow r;
        bool last;
        RowCompleteness expected;
    } cases[] = {
        { row("", "narozeniny", ""), false, RowCompleteness::Empty },
        { row("", "svátek", "", ""), false, RowCompleteness::Empty },
        { row("", "narozeniny", ""), true, RowCompleteness::Complete }, // the blank last row may be left
        { row("", "", "", ""), true, RowCompleteness::Complete },
        { row("", "svátek", ""), true, RowCompleteness::Incomplete },
        { row("5.3.1950", "narozeniny", ""), false, RowCompleteness::Incomplete },
        { row("", "událost", "Výlet"), false, RowCompleteness::Incomplete },
        { row("", "svátek", "Jana"), false, RowCompleteness::Complete },
        { row("1.1.2000", "svátek", "Jana"), false, RowCompleteness::Complete },
        { row("5.3.1950", "narozeniny", "Jan"), false, RowCompleteness::Complete },
    };
    // The streamed cells name the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(Completeness(c.r, c.last), c.expected)
            << c.r.Date.toStdString() << "|" << c.r.Type.toStdString() << "|" << c.r.Name.toStdString();
}

TEST(Anniversary, RowsAndEntries)
{
    const Regional cz(Regional::Czech);
    // The fourth field true comes out as the PRIVATE flag in the row, and converting that row back
    // gives an equal entry.
    const TAnniversary jan { 18327, akBirthday, QStringLiteral("Jan Novák"), true };
    const TEntryRow r = EntryToRow(jan, cz);
    EXPECT_EQ(r, row("5.3.1950", "narozeniny", "Jan Novák", "PRIVATE"));
    EXPECT_EQ(RowToEntry(r, cz), jan);
    // A name day with a date text is stored with date 0.
    const TAnniversary jana = RowToEntry(row("1.1.2000", "svátek", "Jana"), cz);
    EXPECT_EQ(jana.Date, 0);
    EXPECT_EQ(jana.Kind, akNameDay);
    // The conversion to a row also drops the date of a name day: day 500 gives an empty date cell.
    EXPECT_EQ(EntryToRow(TAnniversary { 500, akNameDay, QStringLiteral("Jana"), false }, cz).Date, QString());

    // RowIsStored differs from Completeness. A dated row with no name is stored, while an event
    // without a date or a name day without a name is not.
    EXPECT_TRUE(RowIsStored(row("5.3.1950", "narozeniny", "")));
    EXPECT_TRUE(RowIsStored(row("", "svátek", "Jana")));
    EXPECT_FALSE(RowIsStored(row("", "událost", "Výlet")));
    EXPECT_FALSE(RowIsStored(row("", "svátek", "")));
}

TEST(Anniversary, NameCheckUsesTheCalendar)
{
    const NameDayCalendar calendar = loadedCalendar(NameDayCalendar::Czech);
    // A known first name takes the calendar's spelling, and the rest of the text keeps its letters
    // with a capital: 'jiri novak' gives 'Jiří Novak'. An unknown name gives an empty string.
    EXPECT_EQ(CheckName(calendar, QStringLiteral("jiri novak")), QStringLiteral("Jiří Novak"));
    EXPECT_EQ(CheckName(calendar, QStringLiteral("Xyz")), QString());
    EXPECT_EQ(NameNotFoundMessage(QStringLiteral("Xyz")),
        QStringLiteral("Jméno 'Xyz' nebylo nalezeno v seznamu křestních jmen."));
    // Birthdays and name days are checked against the calendar; events are not.
    EXPECT_TRUE(NameCheckApplies(akBirthday));
    EXPECT_TRUE(NameCheckApplies(akNameDay));
    EXPECT_FALSE(NameCheckApplies(akEvent));
}

TEST(Anniversary, SortComparison)
{
    const Regional cz(Regional::Czech);
    // RowComparer takes the regional settings to parse date cells and a Czech locale for name
    // collation. compare returns a negative, zero or positive int, which sign reduces to -1, 0 or
    // 1 to match the table.
    const RowComparer cmp(cz, QLocale(QLocale::Czech, QLocale::CzechRepublic));
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    struct Case {
        TEntryRow r, k;
        int column;
        int expected;
    } cases[] = {
        // Month, then day, then year.
        { row("5.3.1950", "narozeniny", "A"), row("5.3.1948", "narozeniny", "A"), 0, 1 },
        { row("1.1.2001", "narozeniny", "A"), row("2.1.1950", "narozeniny", "A"), 0, -1 },
        { row("31.1.2001", "narozeniny", "A"), row("1.2.1950", "narozeniny", "A"), 0, -1 },
        // Name days have date parts 0 and come first, a date in their cell does not count.
        { row("", "svátek", "Zdena"), row("1.1.1900", "narozeniny", "Adam"), 0, -1 },
        { row("31.12.2000", "svátek", "Zdena"), row("1.1.1900", "narozeniny", "Adam"), 0, -1 },
        // Equal dates: the name, then the kind.
        { row("5.3.1950", "událost", "Bedřich"), row("5.3.1950", "narozeniny", "Adam"), 0, 1 },
        { row("5.3.1950", "událost", "Adam"), row("5.3.1950", "narozeniny", "Adam"), 0, 1 },
        { row("5.3.1950", "narozeniny", "Adam"), row("5.3.1950", "narozeniny", "Adam"), 0, 0 },
        // Kind column: kind first; a type that is no kind name counts as a name day.
        { row("1.1.2000", "výročí", "A"), row("1.1.1900", "narozeniny", "Z"), 1, 1 },
        { row("1.1.2000", "bogus", "A"), row("1.1.1900", "připomenutí", "Z"), 1, 1 },
        { row("", "bogus", "A"), row("", "svátek", "A"), 1, 0 },
        { row("2.1.2000", "událost", "A"), row("1.1.2000", "událost", "Z"), 1, 1 },
        // Name column, Czech collation: "ch" after "h", case counts.
        { row("1.1.2000", "událost", "Chrudim"), row("1.1.2000", "událost", "Hradec"), 2, 1 },
        { row("1.1.2000", "událost", "Čáslav"), row("1.1.2000", "událost", "Dobříš"), 2, -1 },
        { row("1.1.2000", "událost", "Adam"), row("5.1.2000", "událost", "Adam"), 2, -1 },
    };
    // Column 0 orders by month, day and year, then by name, then by kind. Column 1 puts the kind
    // first. Column 2 puts the name first with Czech collation and falls back to the date, as the
    // last case shows.
    for (const Case& c : cases)
        EXPECT_EQ(sign(cmp.compare(c.r, c.k, c.column)), c.expected)
            << c.r.Name.toStdString() << " vs " << c.k.Name.toStdString() << " column " << c.column;
    // A name that differs only in case does not compare equal, so such rows still get a fixed
    // order.
    EXPECT_NE(cmp.compare(row("1.1.2000", "událost", "adam"), row("1.1.2000", "událost", "Adam"), 2), 0);
}

TEST(EntryTable, AlwaysOneEmptyLastRow)
{
    // A new table already has one blank row, which rows() counts and RecordCount() does not. Each
    // append keeps that blank row last.
    EntryTable t;
    EXPECT_EQ(t.rows(), 1);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.row(0).isBlank());
    t.appendEntry(row("5.3.1950", "narozeniny", "Jan"));
    t.appendEntries({ row("", "svátek", "Jana"), row("1.1.2000", "událost", "Rok 2000", "PRIVATE") });
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.row(3).isBlank());
    EXPECT_EQ(t.cell(1, EntryTable::ColName), QStringLiteral("Jana"));
    // index(2, 3) is the flag cell of the third row, PRIVATE as it was appended.
    EXPECT_EQ(t.data(t.index(2, 3)).toString(), QStringLiteral("PRIVATE"));
    EXPECT_EQ(t.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Jméno, výročí"));
    EXPECT_EQ(t.columnCount(), 4);

    // A blank row inserted in the middle counts as a record, unlike the blank last row, until it
    // is deleted again.
    t.insertEmptyRow(1);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_TRUE(t.row(1).isBlank());
    t.deleteRow(1);
    EXPECT_EQ(t.cell(1, EntryTable::ColName), QStringLiteral("Jana"));
    t.deleteRow(t.rows() - 1); // deleting the empty last row changes no entry
    EXPECT_EQ(t.RecordCount(), 3);

    // Package mode drops the column count from four to three.
    t.setPackageMode(true);
    EXPECT_EQ(t.columnCount(), 3);
    // ClearRows leaves the single blank row, not an empty table.
    t.ClearRows();
    EXPECT_EQ(t.rows(), 1);
    EXPECT_EQ(t.RecordCount(), 0);
}

// The sort must give exactly what inserting each row above the first row that sorts
// after it gives (a stable order), for every column.
TEST(EntryTable, SortEqualsTheInsertionSort)
{
    const Regional cz(Regional::Czech);
    const RowComparer cmp(cz, QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // A fixed seed gives the same 200 rows on each run. The few names, months and days make many
    // keys equal, so the order of equal rows decides the result.
    QRandomGenerator rng(1234);
    const QStringList names { QStringLiteral("Adam"), QStringLiteral("adam"), QStringLiteral("Čeněk"),
        QStringLiteral("Chrudim"), QStringLiteral("Hana"), QStringLiteral("Žofie") };
    QList<TEntryRow> rows;
    for (int i = 0; i < 200; ++i) {
        const int kind = rng.bounded(5);
        const QDate d(1990 + rng.bounded(3), 1 + rng.bounded(3), 1 + rng.bounded(3));
        // kind is an int from 0 to 4 cast to TAnniversaryKind. Name days get an empty date cell,
        // as the row conversion gives them.
        rows.append(TEntryRow { kind == akNameDay ? QString() : cz.formatShortDate(d),
            KindName(static_cast<TAnniversaryKind>(kind)), names.at(rng.bounded(names.size())),
            QString::number(i) }); // the flag cell tells rows apart
    }
    for (int column = 0; column < 3; ++column) {
        QList<TEntryRow> expected = rows;
        // Reference insertion sort: row k moves in front of the first earlier row that compares
        // greater, so equal rows keep their input order. For keys 2, 1a, 1b, row 1a moves before
        // 2, then 1b lands between 1a and 2, giving 1a, 1b, 2.
        for (qsizetype k = 1; k < expected.size(); ++k) {
            for (qsizetype r = 0; r < k; ++r) {
                if (cmp.compare(expected.at(r), expected.at(k), column) > 0) {
                    expected.move(k, r);
                    break;
                }
            }
        }
        EntryTable t;
        t.appendEntries(rows);
        t.sortByColumn(column, cmp);
        // The sorted table holds one more row than the data, the blank row, which the sort must
        // leave at the end.
        ASSERT_EQ(t.rows(), rows.size() + 1);
        EXPECT_TRUE(t.row(t.rows() - 1).isBlank());
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(t.row(static_cast<int>(i)), expected.at(i)) << "column " << column << " row " << i;
    }
}
