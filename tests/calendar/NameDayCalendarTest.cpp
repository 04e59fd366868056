/*
 * Checks the name-day calendar: the compiled-in resources' sizes and leading bytes, and the
 * day-type letters and names of sample rows. It also checks lookup by date through GetNameDay,
 * whole-word matching of watched names, and the helpers ContainsWord, FoldName and FindFirstName.
 * Small tables written with ValueWriter drive the loader through missing rows, malformed and
 * truncated streams, surplus rows and switching between calendars. CalendarTable's tab-separated,
 * stream and text forms must round-trip each other and name the line that breaks them.
 */
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "platform/ValueStream.h"
#include "support/ErrorOf.h"
#include "support/LoadedCalendar.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Reads from the Qt resource tree. The open is only an EXPECT, so a missing resource is reported
// and the caller goes on with empty bytes.
QByteArray resource(const char* name)
{
    QFile f(QStringLiteral(":/namedays/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// gtest prints std::string values on failure, not QString, so comparisons go through this.
std::string s(const QString& q)
{
    return q.toStdString();
}
} // namespace

TEST(CalendarResource, SizesAndLeadingBytesAreThoseOfTheFormat)
{
    const QByteArray cz = resource("SVATKY_CZ");
    const QByteArray sk = resource("SVATKY_SL");
    // Exact sizes pin the resources. Any edit to either table changes them, and these numbers must
    // change with it.
    EXPECT_EQ(cz.size(), 5820);
    EXPECT_EQ(sk.size(), 6133);
    // The expected prefix mixes hex-encoded structure bytes with the first names written as plain
    // text, so it pins the byte layout of the first rows.
    const QByteArray head = QByteArray::fromHex("01"
                                                "030101"
                                                "06014e"
                                                "0600"
                                                "030201"
                                                "060120"
                                                "0606")
        + "Karina"
        + QByteArray::fromHex("030301"
                              "060120"
                              "0607")
        + "Radmila";
    EXPECT_TRUE(cz.startsWith(head));
    EXPECT_TRUE(cz.contains(QByteArray::fromHex("1409000000c48c6573746dc3ad72"))); // "Čestmír"
    // The stream must end with a zero byte.
    EXPECT_TRUE(cz.endsWith('\0'));
    // "Š" of 24 December is written as UTF-8.
    EXPECT_TRUE(cz.contains(QByteArray::fromHex("03180c"
                                                "1402000000"
                                                "c5a0")));
}

TEST(CalendarResource, RowsCarryTheDayTypeLettersOfBothCalendars)
{
    // cz and sk hold each calendar's Typ letter for the day. A space is what rows without a
    // holiday letter carry here.
    struct Row {
        int month, day;
        QChar cz, sk;
        const char16_t* czNames;
        const char16_t* skNames;
    };
    const Row rows[] = {
        { 1, 1, u'N', u'N', u"", u"" },
        { 1, 6, u'T', u'T', u"", u"Antónia" },
        { 2, 29, u' ', u' ', u"Horymír", u"Radomír" },
        { 5, 5, u'V', u' ', u"Klaudie", u"Lesana / Lesia" },
        { 6, 29, u' ', u' ', u"Petr a Pavel", u"Peter a Pavol / Petra" },
        { 7, 6, u'H', u' ', u"", u"Patrícia / Patrik" },
        { 8, 29, u' ', u'R', u"Evelína", u"Nikola" },
        { 12, 24, u'Š', u'Š', u"Adam a Eva", u"Adam a Eva" },
        { 12, 26, u'2', u'2', u"Štěpán", u"Štefan" },
    };
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    const NameDayCalendar sk = loadedCalendar(NameDayCalendar::Slovak);
    for (const Row& r : rows) {
        // 2024 is a leap year, so the 29 February row makes a valid QDate.
        const QDate d(2024, r.month, r.day);
        // Only the Czech lookup is guarded; the Slovak tables are assumed to have the same days.
        ASSERT_NE(cz.FindRow(d), nullptr);
        EXPECT_EQ(cz.FindRow(d)->Typ, r.cz) << r.month << "/" << r.day;
        EXPECT_EQ(sk.FindRow(d)->Typ, r.sk) << r.month << "/" << r.day;
        EXPECT_EQ(s(cz.FindRow(d)->Jmeno), s(QString::fromUtf16(r.czNames)));
        EXPECT_EQ(s(sk.FindRow(d)->Jmeno), s(QString::fromUtf16(r.skNames)));
    }
}

TEST(NameDay, LookupByMonthAndDayOnly)
{
    const NameDayCalendar cz = loadedCalendar(NameDayCalendar::Czech);
    // Years 1, 2026 and 9999 give the same row, so the lookup uses only month and day.
    EXPECT_EQ(s(cz.GetNameDay(QDate(2026, 1, 2), {}).names), "Karina");
    EXPECT_EQ(s(cz.GetNameDay(QDate(1, 1, 2), {}).names), "Karina");
    EXPECT_EQ(s(cz.GetNameDay(QDate(9999, 1, 2), {}).names), "Karina");
    // 29 February only in leap years; 28 February and 1 March are unaffected.
    EXPECT_EQ(s(cz.GetNameDay(QDate(2024, 2, 29), {}).names), "Horymír");
    // In a non-leap year, 1 March still gets its own row, not the leap-day name.
    EXPECT_NE(s(cz.GetNameDay(QDate(2023, 3, 1), {}).names), "Horymír");
    // The 1 January row has no names, so the result is empty and unwatched even with a watched
    // person given.
    const NameDay empty = cz.GetNameDay(QDate(2026, 1, 1), { QStringLiteral("Jan Novák") });
    EXPECT_TRUE(empty.names.isEmpty());
    EXPECT_FALSE(empty.watched);
}

TEST(NameDay, WatchedFlagMatchesWholeWordsOfEachPart)
{
    struct Case {
        std::uint8_t calendar;
        int month, day;
        QStringList watched;
        bool expected;
    };
    // A watched person matches when a whole word of theirs equals a part of the day's names. Case
    // and word order are ignored, one matching entry out of several is enough, and an empty list
    // matches nothing.
    const Case cases[] = {
        { NameDayCalendar::Czech, 6, 24, { QStringLiteral("Jan Novák") }, true },
        { NameDayCalendar::Czech, 6, 24, { QStringLiteral("Janek Novák") }, false },
        { NameDayCalendar::Czech, 6, 24, { QStringLiteral("novák jan") }, true },
        { NameDayCalendar::Czech, 6, 24, { QStringLiteral("Eva"), QStringLiteral("Jan Novák") }, true },
        { NameDayCalendar::Czech, 6, 24, {}, false },
        // "/" wins over " a ": the first part is "Peter a Pavol" as a whole.
        { NameDayCalendar::Slovak, 6, 29, { QStringLiteral("Pavol Horváth") }, false },
        { NameDayCalendar::Slovak, 6, 29, { QStringLiteral("Petra Nová") }, true },
        // Without "/", " a " separates: Czech "Petr a Pavel".
        { NameDayCalendar::Czech, 6, 29, { QStringLiteral("Pavel Dvořák") }, true },
        // No diacritics folded.
        { NameDayCalendar::Czech, 4, 24, { QStringLiteral("Jiri Novak") }, false },
        { NameDayCalendar::Czech, 4, 24, { QStringLiteral("Jiří Novák") }, true },
        // Accents as separate combining characters (macOS, some web exports).
        { NameDayCalendar::Czech, 4, 24, { QString::fromUtf16(u"Jir\u030Ci\u0301 Nova\u0301k") }, true },
        { NameDayCalendar::Czech, 3, 12, { QString::fromUtf16(u"R\u030Cehor\u030C Dvor\u030Ca\u0301k") }, true },
        { NameDayCalendar::Czech, 3, 12, { QString::fromUtf16(u"Rehor\u030C") }, false },
    };
    // The calendar is loaded per case because cases mix Czech and Slovak.
    for (const Case& c : cases) {
        const NameDayCalendar cal = loadedCalendar(c.calendar);
        EXPECT_EQ(cal.GetNameDay(QDate(2026, c.month, c.day), c.watched).watched, c.expected)
            << c.month << "/" << c.day << " " << s(c.watched.join(u','));
        // The same among a hundred other names, where the words of the names are gathered
        // once and looked up.
        QStringList many = c.watched;
        // The fillers must match no word of any row, or the expected flags would change.
        for (int i = 0; i < 100; ++i)
            many.append(QStringLiteral("Xaver-Ypsilon %1").arg(i));
        EXPECT_EQ(cal.GetNameDay(QDate(2026, c.month, c.day), many).watched, c.expected)
            << "among many: " << c.month << "/" << c.day << " " << s(c.watched.join(u','));
    }
}

// A long list asked about again after it changed is read again.
TEST(NameDay, ALongListChangedIsAskedAboutAnew)
{
    // Checks that results are not reused from an earlier list. First one entry is changed in
    // place. Then the list is rebuilt with names that contain "Jan" only inside a longer word.
    const NameDayCalendar cal = loadedCalendar(NameDayCalendar::Czech);
    QStringList watched;
    for (int i = 0; i < 100; ++i)
        watched.append(QStringLiteral("Xaver %1").arg(i));
    const QDate stJohn(2026, 6, 24);
    EXPECT_FALSE(cal.GetNameDay(stJohn, watched).watched);
    watched[50] = QStringLiteral("Jan Novák");
    EXPECT_TRUE(cal.GetNameDay(stJohn, watched).watched);
    watched.clear();
    for (int i = 0; i < 100; ++i)
        watched.append(QStringLiteral("Janek %1").arg(i));
    EXPECT_FALSE(cal.GetNameDay(stJohn, watched).watched);
}

TEST(NameDay, ContainsWord)
{
    struct Case {
        const char16_t* part;
        const char16_t* person;
        bool expected;
    };
    // Words are split at spaces and at '-', the part is trimmed, and case is ignored. Composed and
    // decomposed accents compare equal both ways, but plain letters never match accented ones.
    // "Jjanan" guards against a search that removes one match and so creates a new word.
    const Case cases[] = {
        { u"Jan", u"Jan Novák", true },
        { u"Jan", u"Janek Novák", false },
        { u"Jan", u"Novák-Jan", true },
        { u"Jan", u"Janjan Jan", true },
        { u"Jan", u"Jjanan", false }, // a match cut out must not join its neighbours
        { u"  Jan ", u"jan", true },
        { u"", u"Jan", false },
        { u"Jana", u"Jan", false },
        { u"Jiří", u"Jiri", false },
        { u"Ema", u"Emanuel Ema", true },
        { u"Ema", u"Emanuel", false },
        { u"Jiří", u"Jir\u030Ci\u0301", true },
        { u"Jir\u030Ci\u0301", u"Jiří Novák", true },
        { u"Ji\u0301", u"Jí Novák", true },
        { u"Jiří", u"Jir\u030Ci\u0301k", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameDayCalendar::ContainsWord(QString::fromUtf16(c.part), QString::fromUtf16(c.person)), c.expected)
            << s(QString::fromUtf16(c.part)) << " in " << s(QString::fromUtf16(c.person));
}

TEST(NameDay, FoldNameKeepsLengthAndFoldsOnlyItsLetters)
{
    // Letters lose their accents and are upper-cased, as Č, Ř, í and ô show, while Ä and Ŕ are
    // only upper-cased. "Straße" keeps 6 characters, so ß is not expanded as a plain upper-casing
    // would.
    EXPECT_EQ(s(NameDayCalendar::FoldName(QStringLiteral("Čestmír Řehoř"))), "CESTMIR REHOR");
    EXPECT_EQ(s(NameDayCalendar::FoldName(QStringLiteral("ľubomír ôäŕ"))), "LUBOMIR OÄŔ");
    EXPECT_EQ(NameDayCalendar::FoldName(QStringLiteral("Straße")).size(), 6);
}

TEST(NameDay, FindFirstName)
{
    struct Case {
        std::uint8_t calendar;
        const char16_t* typed;
        const char16_t* expected;
    };
    // The typed text is matched without regard to case or accents against one calendar's names,
    // and comes back in that calendar's spelling. The surname in "JAN NOVÁK" is kept and only
    // capitalised, and Slovak has no "jiri" at all. Names after " a " or "/" are found, a name
    // inside a longer word is not, and decomposed input is returned composed.
    const Case cases[] = {
        { NameDayCalendar::Czech, u"jiri", u"Jiří" },
        { NameDayCalendar::Slovak, u"jiri", u"" },
        { NameDayCalendar::Czech, u"JAN NOVÁK", u"Jan Novák" },
        { NameDayCalendar::Slovak, u"JAN NOVÁK", u"Ján Novák" },
        { NameDayCalendar::Czech, u"stefan", u"Štefan" },
        { NameDayCalendar::Slovak, u"stefan", u"Štefan" },
        { NameDayCalendar::Czech, u"Xyz", u"" },
        { NameDayCalendar::Czech, u"", u"" },
        { NameDayCalendar::Czech, u"novák jan", u"Novák Jan" },
        // Names in the middle of rows: after " a " and after "/".
        { NameDayCalendar::Czech, u"eva malá", u"Eva Malá" },
        { NameDayCalendar::Czech, u"hermina", u"Hermína" },
        { NameDayCalendar::Slovak, u"pavol", u"Pavol" },
        // A name inside another word does not count.
        { NameDayCalendar::Czech, u"janka", u"" },
        // Accents as separate combining characters: found, and returned composed.
        { NameDayCalendar::Czech, u"r\u030Cehor\u030C dvor\u030Ca\u0301k", u"Řehoř Dvořák" },
        { NameDayCalendar::Czech, u"jir\u030Ci\u0301", u"Jiří" },
    };
    for (const Case& c : cases) {
        const NameDayCalendar cal = loadedCalendar(c.calendar);
        EXPECT_EQ(s(cal.FindFirstName(QString::fromUtf16(c.typed))), s(QString::fromUtf16(c.expected)))
            << s(QString::fromUtf16(c.typed)) << " (calendar " << int(c.calendar) << ")";
    }
}

TEST(NameDay, FindFirstNameTakesFewestDifferencesThenTheEarliest)
{
    // Builds a four-row stream by hand: each row is an integer key (counting up from 257), a
    // one-character type string and the names.
    QByteArray bytes;
    ValueWriter w(bytes);
    w.writeListBegin();
    const char16_t* rows[] = { u"Jirí", u"Jiří", u"Jiri / Ema", u"Jíri" };
    int key = 257;
    for (const char16_t* names : rows) {
        w.writeInteger(key++);
        w.writeString(QStringLiteral(" "));
        w.writeString(QString::fromUtf16(names));
    }
    w.writeListEnd();
    NameDayCalendar cal;
    cal.LoadCalendarFrom(bytes);
    // "jiri" equals the "Jiri" of the third row exactly, so it beats the earlier rows that differ
    // in one letter.
    EXPECT_EQ(s(cal.FindFirstName(QStringLiteral("jiri"))), "Jiri"); // exact, third row
    // "Jiří" and "Jiri" both differ from "Jiři" in one place: the earlier row wins.
    EXPECT_EQ(s(cal.FindFirstName(QStringLiteral("jiři"))), "Jiří");
    // An exact match on the first row; the extra typed word comes back capitalised.
    EXPECT_EQ(s(cal.FindFirstName(QStringLiteral("JIRÍ x"))), "Jirí X"); // exact on the first row
    EXPECT_EQ(s(cal.FindFirstName(QStringLiteral("ema"))), "Ema");
}

TEST(NameDay, MissingRowRaisesTheMessageWithTheDate)
{
    // A single-row table, so 5 March has no row. The message gives the date as day.month.year
    // without zero padding.
    QByteArray bytes;
    ValueWriter w(bytes);
    w.writeListBegin();
    w.writeInteger(257);
    w.writeString(QStringLiteral("N"));
    w.writeString(QString());
    w.writeListEnd();
    NameDayCalendar cal;
    cal.LoadCalendarFrom(bytes);
    EXPECT_EQ(s(errorOf([&] { cal.GetNameDay(QDate(2026, 3, 5), {}); })), "Nebyl nalezen svátek k datu 5.3.2026");
}

TEST(LoadCalendar, MalformedStreamKeepsRowsReadSoFar)
{
    // The Czech table is loaded first, so a failed load can be seen keeping the earlier rows.
    NameDayCalendar cal;
    cal.setCalendar(NameDayCalendar::Czech);
    cal.LoadCalendar();
    QByteArray bytes;
    ValueWriter w(bytes);
    w.writeListBegin();
    w.writeInteger(257);
    w.writeString(QStringLiteral(" "));
    w.writeString(QStringLiteral("Nový"));
    w.writeInteger(258);
    w.writeString(QStringLiteral("XY")); // a type of two characters
    w.writeString(QStringLiteral("Zlý"));
    w.writeListEnd();
    // The two-character type fails the second row. The first row was already replaced, and later
    // rows keep the Czech names.
    ASSERT_EQ(s(errorOf([&] { cal.LoadCalendarFrom(bytes); })), "Neplatná hodnota vlastnosti");
    EXPECT_EQ(s(cal.rows()[0].Jmeno), "Nový");
    EXPECT_EQ(s(cal.rows()[1].Jmeno), "Karina");
    EXPECT_EQ(s(cal.GetNameDay(QDate(2026, 1, 1), {}).names), "Nový");

    // Truncated in the middle of a row.
    NameDayCalendar fresh;
    // The first 1000 bytes end in the middle of a row. The load throws, but the rows read before
    // that stay, including "Karina".
    const QByteArray cz = [] {
        QFile f(QStringLiteral(":/namedays/SVATKY_CZ"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(fresh.LoadCalendarFrom(cz.left(1000)), DatorkaError);
    EXPECT_EQ(s(fresh.rows()[1].Jmeno), "Karina");
}

TEST(LoadCalendar, MoreThan366RowsLoadsTheFirst366)
{
    QByteArray bytes;
    ValueWriter w(bytes);
    w.writeListBegin();
    for (int i = 0; i < 400; ++i) {
        // The first 366 rows get keys 257 onwards; the other 34 share one key and names R366–R399.
        w.writeInteger(i < 366 ? 257 + i : 3103);
        w.writeString(QStringLiteral(" "));
        w.writeString(QStringLiteral("R%1").arg(i));
    }
    w.writeListEnd();
    NameDayCalendar cal;
    cal.LoadCalendarFrom(bytes);
    // Every row, not only the last: a loader that wrapped back would overwrite the
    // first rows with the extra ones.
    for (int i = 0; i < kCalendarRows; ++i) {
        EXPECT_EQ(cal.rows()[i].Datum, 257 + i) << i;
        EXPECT_EQ(s(cal.rows()[i].Jmeno), "R" + std::to_string(i)) << i;
    }
}

TEST(LoadCalendar, SwitchingTwiceGivesIdenticalContent)
{
    // Loading Czech after Slovak must replace every field of every row, leaving nothing from the
    // Slovak table.
    NameDayCalendar cal;
    cal.setCalendar(NameDayCalendar::Czech);
    cal.LoadCalendar();
    const TSvatky before = cal.rows();
    cal.setCalendar(NameDayCalendar::Slovak);
    cal.LoadCalendar();
    EXPECT_NE(s(cal.rows()[1].Jmeno), s(before[1].Jmeno));
    cal.setCalendar(NameDayCalendar::Czech);
    cal.LoadCalendar();
    for (int i = 0; i < kCalendarRows; ++i) {
        EXPECT_EQ(cal.rows()[i].Datum, before[i].Datum);
        EXPECT_EQ(cal.rows()[i].Typ, before[i].Typ);
        EXPECT_EQ(cal.rows()[i].Jmeno, before[i].Jmeno);
    }
}

TEST(CalendarTable, ProjectTablesRoundTripThroughTheStream)
{
    // Each TSV table goes through writeStream and readStream. readStream's result must be the full
    // row count, and every name must come back unchanged.
    for (const char* name : { "cz.tsv", "sk.tsv" }) {
        QFile f(QStringLiteral(DATORKA_SOURCE_DIR "/resources/namedays/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TSvatky table = CalendarTable::parseTable(QString::fromUtf8(f.readAll()));
        TSvatky back;
        EXPECT_EQ(CalendarTable::readStream(CalendarTable::writeStream(table), back), kCalendarRows);
        for (int i = 0; i < kCalendarRows; ++i)
            EXPECT_EQ(back[i].Jmeno, table[i].Jmeno);
    }
    // A table of one tab-separated line raises DatorkaError.
    EXPECT_THROW(CalendarTable::parseTable(QStringLiteral("0101\tN\t\n")), DatorkaError);
}

// The maintenance text form reads back every row its writer gives, and names the line
// that breaks it.
TEST(CalendarTable, MaintenanceTextFormRoundTripsAndNamesTheBadLine)
{
    QFile f(QStringLiteral(DATORKA_SOURCE_DIR "/resources/namedays/cz.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const TSvatky table = CalendarTable::parseTable(QString::fromUtf8(f.readAll()));
    // Each row goes through rowToText and is joined with CRLF and a trailing break, which
    // parseTextRows must accept.
    QStringList lines;
    for (const TSvatek& row : table)
        lines.append(CalendarTable::rowToText(row));
    const TSvatky back = CalendarTable::parseTextRows(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    for (int i = 0; i < kCalendarRows; ++i) {
        EXPECT_EQ(back[i].Datum, table[i].Datum);
        EXPECT_EQ(back[i].Typ, table[i].Typ);
        EXPECT_EQ(back[i].Jmeno, table[i].Jmeno);
    }
    // The same with bare line feeds and no break after the last line.
    EXPECT_EQ(CalendarTable::parseTextRows(lines.join(u'\n'))[365].Jmeno, table[365].Jmeno);

    const struct {
        int line;
        QString text;
        QString message;
    } bad[] = {
        { 7, QStringLiteral("01x7 Jan"), QStringLiteral("Chybný řádek 8 tabulky svátků: 01x7 Jan") },
        { 7, QStringLiteral("1307 Jan"), QStringLiteral("Chybný řádek 8 tabulky svátků: 1307 Jan") },
        { 0, QStringLiteral("0101"), QStringLiteral("Chybný řádek 1 tabulky svátků: 0101") },
        { 3, QStringLiteral("0104 ") + QString(31, u'a'),
            QStringLiteral("Chybný řádek 4 tabulky svátků: 0104 ") + QString(31, u'a') },
    };
    for (const auto& b : bad) {
        QStringList broken = lines;
        broken[b.line] = b.text;
        EXPECT_EQ(errorOf([&] { CalendarTable::parseTextRows(broken.join(u'\n')); }), b.message);
    }
    QStringList thirty = lines;
    thirty[3] = QStringLiteral("0104 ") + QString(30, u'a');
    EXPECT_EQ(CalendarTable::parseTextRows(thirty.join(u'\n'))[3].Jmeno, QString(30, u'a'));
    // Dropping the first line leaves 365 rows, and the row count itself is reported.
    EXPECT_EQ(errorOf([&] { CalendarTable::parseTextRows(lines.mid(1).join(u'\n')); }),
        QStringLiteral("Tabulka svátků má 365 řádků místo 366"));
}
