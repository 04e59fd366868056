/*
 * Tests the date helpers. DayNumber converts between a QDate and a stored day count, Regional
 * gives Czech and Slovak day and month names and formats and parses dates, and formatMessage fills
 * placeholders in order, with the message kept by DatorkaError.
 */
#include "platform/Regional.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

// Day 0 is 30 Dec 1899, so 31 Dec is day 1 and 1 Jan 1900 is day 2. The dates 1 Jan 0001 and 31
// Dec 9999 bound the range, and one day beyond either end converts to an invalid QDate.
TEST(DayNumber, AnchorsOfTheStoredForm)
{
    EXPECT_EQ(DayNumber::fromDate(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DayNumber::fromDate(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(DayNumber::fromDate(QDate(1, 1, 1)), -693593);
    EXPECT_EQ(DayNumber::fromDate(QDate(9999, 12, 31)), 2958465);
    EXPECT_EQ(DayNumber::fromDate(QDate(2005, 1, 1)), 38353);
    EXPECT_EQ(DayNumber::fromDate(QDate(1950, 3, 5)), 18327);
    EXPECT_EQ(DayNumber::toDate(18327), QDate(1950, 3, 5));
    EXPECT_FALSE(DayNumber::toDate(-693594).isValid());
    EXPECT_FALSE(DayNumber::toDate(2958466).isValid());
}

TEST(Regional, NamesInBothLanguages)
{
    const Regional cz(Regional::Czech);
    const Regional sk(Regional::Slovak);
    const QDate d(2025, 3, 5); // a Wednesday
    // QDate::dayOfWeek counts Monday as 1, so 7 below is Sunday and 4 is Thursday.
    EXPECT_EQ(cz.longDayName(d.dayOfWeek()).toStdString(), "středa");
    EXPECT_EQ(cz.shortDayName(7).toStdString(), "ne");
    // The long date spells the month in its genitive form, while monthName gives the nominative
    // form.
    EXPECT_EQ(cz.formatLongDate(d).toStdString(), "5. března 2025");
    EXPECT_EQ(cz.monthName(12).toStdString(), "prosinec");
    EXPECT_EQ(sk.longDayName(7).toStdString(), "nedeľa");
    EXPECT_EQ(sk.shortDayName(4).toStdString(), "št");
    EXPECT_EQ(sk.formatLongDate(QDate(2026, 7, 1)).toStdString(), "1. júla 2026");
    EXPECT_EQ(sk.monthName(5).toStdString(), "máj");
}

TEST(Regional, ShortDatesKeepFourDigitYears)
{
    const Regional cz(Regional::Czech);
    const Regional sk(Regional::Slovak);
    // The year always has four digits, so year 800 is written 0800; the Slovak form adds a space
    // after each dot.
    EXPECT_EQ(cz.formatShortDate(QDate(1950, 3, 5)).toStdString(), "5.3.1950");
    EXPECT_EQ(cz.formatShortDate(QDate(800, 1, 2)).toStdString(), "2.1.0800");
    EXPECT_EQ(sk.formatShortDate(QDate(1950, 3, 5)).toStdString(), "5. 3. 1950");

    struct Case {
        const char* text;
        QDate expected; // invalid: rejected
    };
    // The expected results accept a one- or two-digit day and month, spaces after the dots and
    // around the text, and only a four-digit year. Each row is checked in both languages, so
    // parsing does not depend on the language.
    const Case cases[] = {
        { "5.3.1950", QDate(1950, 3, 5) },
        { "05.03.1950", QDate(1950, 3, 5) },
        { "5. 3. 1950", QDate(1950, 3, 5) },
        { " 31.12.9999 ", QDate(9999, 12, 31) },
        { "1.1.0001", QDate(1, 1, 1) },
        { "5.3.50", QDate() },
        { "30.2.2024", QDate() },
        { "5/3/1950", QDate() },
        { "5.3.1950x", QDate() },
        { "", QDate() },
        { "1950-03-05", QDate() },
        { "5.3.", QDate() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cz.parseShortDate(QString::fromUtf8(c.text)), c.expected) << c.text;
        EXPECT_EQ(sk.parseShortDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(Error, MessagesFillPlaceholdersInOrder)
{
    EXPECT_EQ(formatMessage(QStringLiteral("Nebyl nalezen svátek k datu %d.%d.%d"),
                  { QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2026") })
                  .toStdString(),
        "Nebyl nalezen svátek k datu 5.3.2026");
    // A substituted value is not scanned again, so the %d inside the argument stays as text.
    EXPECT_EQ(formatMessage(QStringLiteral("'%s' není platné datum"), { QStringLiteral("%d") }).toStdString(),
        "'%d' není platné datum");
    // %% gives a single %, and a placeholder with no argument left for it stays as written.
    EXPECT_EQ(formatMessage(QStringLiteral("100%% %s"), {}).toStdString(), "100% %s");
    const DatorkaError e(QStringLiteral("Zadané heslo nesouhlasí"));
    EXPECT_STREQ(e.what(), "Zadané heslo nesouhlasí");
}
