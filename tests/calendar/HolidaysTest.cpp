#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"
#include "support/LoadedCalendar.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint8_t CZ = NameDayCalendar::Czech;
constexpr std::uint8_t SK = NameDayCalendar::Slovak;

struct Case {
    std::uint8_t calendar;
    QDate date;
    bool shortForm;
    const char16_t* text;
    bool dayOff;
};

template <size_t N> void expectDayTypes(const Case (&cases)[N])
{
    const NameDayCalendar cz = loadedCalendar(CZ);
    const NameDayCalendar sk = loadedCalendar(SK);
    for (const Case& c : cases) {
        const DayType t = GetDayType(c.calendar == CZ ? cz : sk, c.date, c.shortForm);
        const std::string what = (c.calendar == CZ ? "cz " : "sk ") + c.date.toString(Qt::ISODate).toStdString()
            + (c.shortForm ? " short" : "");
        EXPECT_EQ(t.text.toStdString(), QString::fromUtf16(c.text).toStdString()) << what;
        EXPECT_EQ(t.dayOff, c.dayOff) << what;
    }
}
} // namespace

// Easter Sundays from published church calendars.
TEST(Easter, KnownDates)
{
    const QDate known[] = { QDate(1900, 4, 15), QDate(1954, 4, 18), QDate(1981, 4, 19), QDate(2000, 4, 23),
        QDate(2006, 4, 16), QDate(2008, 3, 23), QDate(2011, 4, 24), QDate(2019, 4, 21), QDate(2024, 3, 31),
        QDate(2025, 4, 20), QDate(2038, 4, 25), QDate(2285, 3, 22) };
    for (QDate d : known) {
        EXPECT_EQ(EasterSunday(d.year()), d) << d.year();
        EXPECT_TRUE(IsEasterSunday(d));
        EXPECT_FALSE(IsEasterSunday(d.addDays(7)));
    }
}

TEST(MothersDay, SecondSundayOfMay)
{
    EXPECT_TRUE(IsMothersDay(QDate(2006, 5, 14)));
    EXPECT_TRUE(IsMothersDay(QDate(2005, 5, 8)));
    EXPECT_FALSE(IsMothersDay(QDate(2005, 5, 1))); // first Sunday
    EXPECT_FALSE(IsMothersDay(QDate(2005, 5, 15))); // third Sunday
    EXPECT_FALSE(IsMothersDay(QDate(2006, 5, 13))); // Saturday
}

// Expected texts: the day tables of the holiday rules, with the spelling of the
// official Czech and Slovak names.
TEST(DayType, Table)
{
    const Case cases[] = {
        // Easter
        { CZ, QDate(2006, 4, 16), false, u"Boží hod\r\nden pracovního klidu", true },
        { CZ, QDate(2006, 4, 16), true, u"Boží hod", true },
        { CZ, QDate(2006, 4, 17), false, u"Velikonoční pondělí\r\nden pracovního klidu", true },
        { CZ, QDate(2006, 4, 14), false, u"", false },
        { SK, QDate(2006, 4, 14), false, u"Veľký piatok\r\ndeň pracovného pokoja", true },
        { SK, QDate(2006, 4, 14), true, u"Veľký piatok", true },
        { SK, QDate(2006, 4, 16), false, u"Veľkonočná nedeľa\r\ndeň pracovného pokoja", true },
        { SK, QDate(2006, 4, 17), false, u"Veľkonočný pondelok\r\ndeň pracovného pokoja", true },
        // Mother's Day
        { CZ, QDate(2006, 5, 14), false, u"Den matek\r\nden pracovního klidu", true },
        { CZ, QDate(2006, 5, 14), true, u"Den matek", true },
        { SK, QDate(2006, 5, 14), false, u"Deň matiek\r\ndeň pracovného pokoja", true },
        { CZ, QDate(2005, 5, 8), false, u"Den vítězství\r\nDen matek", true },
        // Fixed days on weekends get no weekend line
        { CZ, QDate(2005, 1, 1), false, u"Nový rok", true },
        { CZ, QDate(2022, 5, 5), false, u"významný den", false },
        { CZ, QDate(2029, 5, 5), false, u"významný den\r\nden pracovního volna", false },
        { CZ, QDate(2026, 6, 1), false, u"Mezinárodní den dětí", false },
        { CZ, QDate(2027, 11, 2), false, u"Památka zesnulých", false },
        // Three Kings
        { CZ, QDate(2026, 1, 6), false, u"Tři králové", false },
        { SK, QDate(2026, 1, 6), false, u"Zjavenie Pána\r\nTraja králi", true },
        // Ordinary weekend days
        { CZ, QDate(2026, 12, 12), false, u"den pracovního volna", false },
        { CZ, QDate(2026, 12, 12), true, u"", false },
        { CZ, QDate(2026, 12, 13), false, u"den pracovního klidu", true },
        { CZ, QDate(2026, 12, 13), true, u"", true },
        { SK, QDate(2026, 12, 12), false, u"deň pracovného voľna", false },
        { SK, QDate(2026, 12, 13), false, u"deň pracovného pokoja", true },
        { CZ, QDate(2026, 12, 14), false, u"", false },
        // Every letter of the Czech table (2026 weekdays unless noted)
        { CZ, QDate(2026, 1, 1), false, u"Nový rok", true },
        { CZ, QDate(2026, 5, 1), false, u"Svátek práce", true },
        { CZ, QDate(2026, 5, 8), false, u"Den vítězství", true },
        { CZ, QDate(2026, 7, 6), false, u"mistr Jan Hus\r\nstátní svátek", true },
        { CZ, QDate(2027, 7, 5), false, u"státní svátek", true },
        { CZ, QDate(2026, 9, 28), false, u"Den české státnosti", true },
        { CZ, QDate(2026, 10, 28), false, u"Vznik republiky", true },
        { CZ, QDate(2026, 11, 17), false, u"Den boje za svobodu a demokracii a Mezinárodní den studentstva", true },
        { CZ, QDate(2026, 12, 24), false, u"Štědrý den", true },
        { CZ, QDate(2026, 12, 25), false, u"1. svátek vánoční", true },
        { CZ, QDate(2026, 12, 26), true, u"2. svátek vánoční", true },
        // Every letter of the Slovak table
        { SK, QDate(2026, 1, 1), false, u"Nový rok\r\nDeň vzniku SR", true },
        { SK, QDate(2026, 5, 1), false, u"Sviatok práce", true },
        { SK, QDate(2025, 5, 8), false, u"Deň víťazstva nad fašizmom", true },
        { SK, QDate(2026, 6, 1), false, u"Medzinárodný deň detí", false },
        { SK, QDate(2027, 7, 5), false, u"Štátny sviatok", true },
        { SK, QDate(2025, 8, 29), false, u"Výročie SNP", true },
        { SK, QDate(2023, 9, 1), false, u"Deň Ústavy SR", true },
        { SK, QDate(2025, 9, 15), false, u"Sedembolestná Panna Mária", true },
        { SK, QDate(2027, 11, 1), false, u"Sviatok všetkých svätých", true },
        { SK, QDate(2027, 11, 2), false, u"Pamiatka zosnulých", false },
        { SK, QDate(2026, 12, 24), false, u"Štedrý deň", true },
        { SK, QDate(2026, 12, 25), false, u"1. sviatok vianočný", true },
        { SK, QDate(2026, 12, 26), false, u"2. sviatok vianočný", true },
        // Days that are holidays in one calendar only
        { SK, QDate(2026, 7, 6), false, u"", false },
        { CZ, QDate(2025, 8, 29), false, u"", false },
    };
    expectDayTypes(cases);
}

// Each change of the law: the year before and the year it came into force (weekday noted
// where a weekend line could interfere).
TEST(DayType, LawOfTheYear)
{
    const Case cases[] = {
        // Czech Good Friday: a day off from 2016, closed like the other Easter days
        { CZ, QDate(2015, 4, 3), false, u"", false },
        { CZ, QDate(2016, 3, 25), false, u"Velký pátek\r\nden pracovního klidu", true },
        { CZ, QDate(2016, 3, 25), true, u"Velký pátek", true },
        { CZ, QDate(2019, 4, 19), false, u"Velký pátek\r\nden pracovního klidu", true },
        { CZ, QDate(2038, 4, 23), false, u"Velký pátek\r\nden pracovního klidu", true },
        { CZ, QDate(2016, 3, 18), false, u"", false }, // the Friday before
        { CZ, QDate(2016, 3, 26), false, u"den pracovního volna", false }, // Holy Saturday
        { CZ, QDate(2016, 3, 27), false, u"Boží hod\r\nden pracovního klidu", true },
        { CZ, QDate(2016, 3, 28), false, u"Velikonoční pondělí\r\nden pracovního klidu", true },
        // Czech 8 May renamed in 2004
        { CZ, QDate(2003, 5, 8), false, u"Den osvobození", true },
        { CZ, QDate(2004, 5, 8), false, u"Den vítězství", true }, // Saturday
        { CZ, QDate(1994, 5, 8), false, u"Den osvobození\r\nDen matek", true }, // Mother's Day
        // Czech 17 November, the longer name from 2019
        { CZ, QDate(2018, 11, 17), false, u"Den boje za svobodu a demokracii", true }, // Saturday
        { CZ, QDate(2019, 11, 17), false, u"Den boje za svobodu a demokracii a Mezinárodní den studentstva",
            true }, // Sunday
        // Slovak 8 May and 15 September: no day of rest in 2026 only
        { SK, QDate(2025, 5, 8), false, u"Deň víťazstva nad fašizmom", true },
        { SK, QDate(2026, 5, 8), false, u"Deň víťazstva nad fašizmom", false },
        { SK, QDate(2027, 5, 8), false, u"Deň víťazstva nad fašizmom", true }, // Saturday
        { SK, QDate(2026, 9, 15), false, u"Sedembolestná Panna Mária", false },
        { SK, QDate(2027, 9, 15), false, u"Sedembolestná Panna Mária", true },
        // Slovak 1 September: no day of rest from 2024; a Sunday stays one
        { SK, QDate(2023, 9, 1), false, u"Deň Ústavy SR", true },
        { SK, QDate(2024, 9, 1), false, u"Deň Ústavy SR\r\ndeň pracovného pokoja", true }, // Sunday
        { SK, QDate(2024, 9, 1), true, u"Deň Ústavy SR", true },
        { SK, QDate(2025, 9, 1), false, u"Deň Ústavy SR", false },
        // Slovak 28 October: a state holiday without a day of rest from 2021
        { SK, QDate(2020, 10, 28), false, u"", false },
        { SK, QDate(2021, 10, 28), false, u"Deň vzniku samostatného česko-slovenského štátu", false },
        { SK, QDate(2023, 10, 28), false, u"Deň vzniku samostatného česko-slovenského štátu\r\ndeň pracovného voľna",
            false }, // Saturday
        // Slovak 17 November: a day of rest 2001-2024, a state holiday only from 2025
        { SK, QDate(2000, 11, 17), false, u"", false },
        { SK, QDate(2001, 11, 17), false, u"Deň boja za slobodu a demokraciu", true }, // Saturday
        { SK, QDate(2024, 11, 17), false, u"Deň boja za slobodu a demokraciu", true }, // Sunday
        { SK, QDate(2025, 11, 17), false, u"Deň boja za slobodu a demokraciu", false },
        // Slovak Easter days are as they were
        { SK, QDate(2016, 3, 25), false, u"Veľký piatok\r\ndeň pracovného pokoja", true },
        { SK, QDate(2026, 4, 3), true, u"Veľký piatok", true },
        // One calendar's change leaves the other alone
        { CZ, QDate(2026, 9, 1), false, u"", false },
        { CZ, QDate(2026, 10, 28), false, u"Vznik republiky", true },
        { CZ, QDate(2026, 9, 15), false, u"", false },
        { SK, QDate(2026, 5, 7), false, u"", false },
    };
    expectDayTypes(cases);
}

TEST(DayType, UnknownLetterGivesNoTextButADayOff)
{
    QByteArray bytes = QByteArray::fromHex("01"
                                           "030201"
                                           "060151"
                                           "0600"
                                           "00"); // 2 January, letter "Q"
    NameDayCalendar cal;
    cal.LoadCalendarFrom(bytes);
    const DayType t = GetDayType(cal, QDate(2026, 1, 2), false);
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_TRUE(t.dayOff);
    // A row of the law by year, but no calendar row.
    EXPECT_EQ(
        errorOf([&] { GetDayType(cal, QDate(2026, 1, 1), false); }).toStdString(), "Nebyl nalezen typ dne 1.1.2026");
}
