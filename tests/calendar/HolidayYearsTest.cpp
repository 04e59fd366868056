/*
 * Checks the year-by-year holiday table four ways: the compiled-in resource must equal the
 * project's tab-separated file, and both calendars' tables must parse row for row as plain
 * splitting reads them. Small tables are then parsed from text to check lookup by year and day
 * with fixedRow and easterRow, and to check the error each malformed line raises. GetDayType is
 * also run with a table given in place of the built-in one, to see what a change of the law can
 * express. The helpers only read files and turn the year columns into numbers.
 */
#include "calendar/HolidayYears.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"
#include "support/LoadedCalendar.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Returns an empty array when the file cannot be opened, so the caller's ASSERT_FALSE on isEmpty
// catches a missing file as well as an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A "-" year becomes HolidayYearRow::kNoBound, the value an open bound parses to. Any other field
// goes through toInt, so a non-numeric field gives 0 and fails the comparison.
int yearField(const QString& field)
{
    return field == u'-' ? HolidayYearRow::kNoBound : field.toInt();
}

} // namespace

// The table the program uses is the project's file, row for row, read here by plain splitting.
TEST(HolidayYears, FileAndTableAgreeRowForRow)
{
    // One pass per calendar. SCOPED_TRACE tags every failure below with the file name, because the
    // two passes run the same assertions.
    for (const auto& [calendar, file] :
        { std::pair { NameDayCalendar::Czech, "cz.tsv" }, std::pair { NameDayCalendar::Slovak, "sk.tsv" } }) {
        SCOPED_TRACE(file);
        // DATORKA_SOURCE_DIR is joined to the path by string-literal concatenation, so this reads
        // the file in the source tree, not the resource.
        const QByteArray bytes = readFile(QStringLiteral(DATORKA_SOURCE_DIR "/resources/holidays/") + file);
        ASSERT_FALSE(bytes.isEmpty());
        // An EXPECT, not an ASSERT: a stale resource is reported, but the source file is still
        // checked against the parsed table.
        EXPECT_EQ(readFile(HolidayYears::resourcePath(calendar)), bytes) << "the compiled-in copy is stale";

        // Splits on bare '\n' and skips blank and '#' lines. A CRLF file would leave '\r' in the
        // last field and fail the source comparison, so the project file must use LF line ends.
        QList<QStringList> expected;
        for (const QString& line : QString::fromUtf8(bytes).split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(u'#'))
                expected.append(line.split(u'\t'));
        const std::vector<HolidayYearRow>& rows = HolidayYears::of(calendar).rows();
        // ASSERT first, so the loop below never indexes past either list.
        ASSERT_EQ(rows.size(), static_cast<size_t>(expected.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QStringList& f = expected.at(static_cast<qsizetype>(i));
            const HolidayYearRow& r = rows[i];
            // Every data line must have exactly six columns: rule, from, to, day_off, text,
            // source.
            ASSERT_EQ(f.size(), 6) << i;
            EXPECT_EQ(r.ruleText().toStdString(), f.at(0).toStdString()) << i;
            EXPECT_EQ(r.from, yearField(f.at(1))) << i;
            EXPECT_EQ(r.to, yearField(f.at(2))) << i;
            // Only the literal "yes" counts as a day off in this reading; any other value reads as
            // false.
            EXPECT_EQ(r.dayOff, f.at(3) == u"yes") << i;
            EXPECT_EQ(r.text.toStdString(), f.at(4).toStdString()) << i;
            EXPECT_EQ(r.source.toStdString(), f.at(5).toStdString()) << i;
        }
    }
}

// Rows of one day out of order and between other days still answer by year.
TEST(HolidayYears, LookUpByYearAndDay)
{
    // A table with CRLF ends, a header comment and a blank line. The 0508 rows are out of year
    // order, with other days between them.
    const HolidayYears law = HolidayYears::parse(QStringLiteral("# rule\tfrom\tto\tday_off\ttext\tsource\r\n"
                                                                "\r\n"
                                                                "0508\t2027\t-\tyes\tC\ts\r\n"
                                                                "1231\t-\t-\tno\tEnd\t\r\n"
                                                                "0508\t-\t2025\tyes\tA\ts\r\n"
                                                                "0229\t2000\t2000\tyes\tLeap\ts\r\n"
                                                                "0508\t2026\t2026\tno\tB\ts\r\n"
                                                                "E-2\t2016\t-\tyes\tGF\ts\r\n"));
    // The header and the blank line are not rows, so 8 lines give 6 rows.
    ASSERT_EQ(law.rows().size(), 6u);
    struct Case {
        int year, month, day;
        const char* text; // "" = no row
    };
    // Years 1 and 9999 reach the open bounds of rows A and C. The 7 and 9 May cases are
    // neighbouring days with no row. 29 Feb 2004 is a leap day outside the 2000–2000 range.
    const Case cases[] = {
        { 1, 5, 8, "A" },
        { 2025, 5, 8, "A" },
        { 2026, 5, 8, "B" },
        { 2027, 5, 8, "C" },
        { 9999, 5, 8, "C" },
        { 2026, 5, 7, "" },
        { 2026, 5, 9, "" },
        { 2026, 12, 31, "End" },
        { 2000, 2, 29, "Leap" },
        { 2004, 2, 29, "" },
    };
    for (const Case& c : cases) {
        const HolidayYearRow* r = law.fixedRow(c.year, c.month, c.day);
        EXPECT_EQ(r ? r->text.toStdString() : std::string(), c.text) << c.year << "-" << c.month << "-" << c.day;
    }
    // Row B was written with "no", so the looked-up row carries dayOff false.
    EXPECT_EQ(law.fixedRow(2026, 5, 8)->dayOff, false);
    // easterRow takes a year and an offset from Easter. The only Easter row is E-2 from 2016, so
    // 2015 finds none and neither does offset 0.
    EXPECT_EQ(law.easterRow(2015, -2), nullptr);
    ASSERT_NE(law.easterRow(2016, -2), nullptr);
    EXPECT_EQ(law.easterRow(2016, -2)->text.toStdString(), "GF");
    EXPECT_EQ(law.easterRow(2016, 0), nullptr);
}

TEST(HolidayYears, MalformedTablesNameTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "#\n0508\t-\t-\tyes\tX", "Chybný řádek 2 tabulky svátků podle let (počet sloupců): 0508\t-\t-\tyes\tX" },
        { "#\n0508\t-\t-\tyes\tX\ts\textra", "Chybný řádek 2 tabulky svátků podle let (počet sloupců)" },
        { "1332\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "0230\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "508\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "E-3\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "E-0\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "E1\t-\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (pravidlo)" },
        { "0508\t0\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (od)" },
        { "0508\t+2004\t-\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (od)" },
        { "0508\t-\t10000\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (do)" },
        { "0508\t2026\t2025\tyes\tX\ts", "Chybný řádek 1 tabulky svátků podle let (od je po do)" },
        { "0508\t-\t-\tano\tX\ts", "Chybný řádek 1 tabulky svátků podle let (volno)" },
        { "0508\t-\t-\tyes\t\ts", "Chybný řádek 1 tabulky svátků podle let (text)" },
        { "0508\t-\t-\tyes\t X\ts", "Chybný řádek 1 tabulky svátků podle let (text)" },
        { "0508\t-\t2004\tyes\tA\ts\n#\n0508\t2004\t-\tyes\tB\ts",
            "Řádky 1 a 3 tabulky svátků podle let platí pro týž den a rok" },
        { "E-2\t2016\t-\tyes\tA\ts\nE-2\t-\t2016\tyes\tB\ts",
            "Řádky 1 a 2 tabulky svátků podle let platí pro týž den a rok" },
    };
    for (const Case& c : cases) {
        // Compared by prefix, so the other cases need not repeat the offending line's text.
        const QString message = errorOf([&] { HolidayYears::parse(QString::fromUtf8(c.text)); });
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.text << " -> " << message.toStdString();
    }
    // Rows of one day that meet without overlapping are fine, as are Easter and fixed rows together.
    EXPECT_NO_THROW(HolidayYears::parse(QStringLiteral("0508\t-\t2003\tyes\tA\ts\n0508\t2004\t-\tyes\tB\ts\n"
                                                       "E+0\t-\t-\tyes\tC\ts\nE+1\t-\t-\tyes\tD\ts\n")));
}

// What a change of the law in the table can express, beyond the rows in force today.
TEST(HolidayYears, RowsReplaceTheFixedTextAndDecideTheDayOff)
{
    // Changes from 2030: Easter Sunday gets a new text, Easter Monday loses its day off, and 6
    // July gets a capitalised text without a day off.
    const HolidayYears czechLaw = HolidayYears::parse(QStringLiteral("E+0\t2030\t-\tyes\tVelikonoční neděle\ts\n"
                                                                     "E+1\t2030\t-\tno\tVelikonoční pondělí\ts\n"
                                                                     "0706\t2030\t-\tno\tMistr Jan Hus\ts\n"));
    const HolidayYears slovakLaw = HolidayYears::parse(QStringLiteral("E-2\t2030\t-\tno\tVeľký piatok\ts\n"));
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    const NameDayCalendar sk = loadedCalendar(NameDayCalendar::Slovak);
    struct Case {
        const NameDayCalendar& calendar;
        const HolidayYears& law;
        QDate date;
        const char16_t* text;
        bool dayOff;
    };
    // Before 2030 the calendar's letters decide the texts; from 2030 a row's text replaces the
    // letter's. A row saying "no" drops the closing line and clears dayOff, unless a weekend line
    // applies, as on the Saturday of 6 July 2030. Czech Good Friday 2030 is empty because this
    // table has no E-2 row.
    const Case cases[] = {
        { cz, czechLaw, QDate(2029, 4, 1), u"Boží hod\r\nden pracovního klidu", true },
        { cz, czechLaw, QDate(2030, 4, 21), u"Velikonoční neděle\r\nden pracovního klidu", true },
        { cz, czechLaw, QDate(2029, 4, 2), u"Velikonoční pondělí\r\nden pracovního klidu", true },
        { cz, czechLaw, QDate(2030, 4, 22), u"Velikonoční pondělí", false },
        { cz, czechLaw, QDate(2029, 7, 6), u"mistr Jan Hus\r\nstátní svátek", true },
        { cz, czechLaw, QDate(2030, 7, 6), u"Mistr Jan Hus\r\nden pracovního volna", false }, // Saturday
        { cz, czechLaw, QDate(2030, 1, 1), u"Nový rok", true }, // no row: the letter
        { cz, czechLaw, QDate(2030, 4, 19), u"", false }, // nor does Good Friday come from elsewhere
        { sk, slovakLaw, QDate(2029, 3, 30), u"Veľký piatok\r\ndeň pracovného pokoja", true },
        { sk, slovakLaw, QDate(2030, 4, 19), u"Veľký piatok", false },
    };
    for (const Case& c : cases) {
        // The fourth argument is the table consulted in place of the built-in one.
        const DayType t = GetDayType(c.calendar, c.date, false, c.law);
        EXPECT_EQ(t.text.toStdString(), QString::fromUtf16(c.text).toStdString()) << c.date.toString().toStdString();
        EXPECT_EQ(t.dayOff, c.dayOff) << c.date.toString().toStdString();
    }
}
