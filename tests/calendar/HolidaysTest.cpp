#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {
NameDayCalendar loaded(std::uint8_t which)
{
    NameDayCalendar c;
    c.setCalendar(which);
    c.LoadCalendar();
    return c;
}
constexpr std::uint8_t CZ = NameDayCalendar::Czech;
constexpr std::uint8_t SK = NameDayCalendar::Slovak;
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
    struct Case {
        std::uint8_t calendar;
        QDate date;
        bool shortForm;
        const char16_t* text;
        bool dayOff;
    };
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
        { CZ, QDate(2005, 5, 8), false, u"Den osvobození\r\nDen matek", true },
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
        { CZ, QDate(2026, 5, 8), false, u"Den osvobození", true },
        { CZ, QDate(2026, 7, 6), false, u"mistr Jan Hus\r\nstátní svátek", true },
        { CZ, QDate(2027, 7, 5), false, u"státní svátek", true },
        { CZ, QDate(2026, 9, 28), false, u"Den české státnosti", true },
        { CZ, QDate(2026, 10, 28), false, u"Vznik republiky", true },
        { CZ, QDate(2026, 11, 17), false, u"Den boje za svobodu a demokracii", true },
        { CZ, QDate(2026, 12, 24), false, u"Štědrý den", true },
        { CZ, QDate(2026, 12, 25), false, u"1. svátek vánoční", true },
        { CZ, QDate(2026, 12, 26), true, u"2. svátek vánoční", true },
        // Every letter of the Slovak table
        { SK, QDate(2026, 1, 1), false, u"Nový rok\r\nDeň vzniku SR", true },
        { SK, QDate(2026, 5, 1), false, u"Sviatok práce", true },
        { SK, QDate(2026, 5, 8), false, u"Deň víťazstva nad fašizmom", true },
        { SK, QDate(2026, 6, 1), false, u"Medzinárodný deň detí", false },
        { SK, QDate(2027, 7, 5), false, u"Štátny sviatok", true },
        { SK, QDate(2025, 8, 29), false, u"Výročie SNP", true },
        { SK, QDate(2026, 9, 1), false, u"Deň Ústavy SR", true },
        { SK, QDate(2026, 9, 15), false, u"Sedembolestná Panna Mária", true },
        { SK, QDate(2027, 11, 1), false, u"Sviatok všetkých svätých", true },
        { SK, QDate(2027, 11, 2), false, u"Pamiatka zosnulých", false },
        { SK, QDate(2026, 12, 24), false, u"Štedrý deň", true },
        { SK, QDate(2026, 12, 25), false, u"1. sviatok vianočný", true },
        { SK, QDate(2026, 12, 26), false, u"2. sviatok vianočný", true },
        // Days that are holidays in one calendar only
        { SK, QDate(2026, 7, 6), false, u"", false },
        { CZ, QDate(2025, 8, 29), false, u"", false },
    };
    const NameDayCalendar cz = loaded(CZ);
    const NameDayCalendar sk = loaded(SK);
    for (const Case& c : cases) {
        const DayType t = GetDayType(c.calendar == CZ ? cz : sk, c.date, c.shortForm);
        EXPECT_EQ(t.text.toStdString(), QString::fromUtf16(c.text).toStdString())
            << (c.calendar == CZ ? "cz " : "sk ") << c.date.toString(Qt::ISODate).toStdString()
            << (c.shortForm ? " short" : "");
        EXPECT_EQ(t.dayOff, c.dayOff) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DayType, UnknownLetterGivesNoTextButADayOff)
{
    QByteArray bytes = QByteArray::fromHex("01"
                                           "030101"
                                           "060151"
                                           "0600"
                                           "00"); // 1 January, letter "Q"
    NameDayCalendar cal;
    cal.LoadCalendarFrom(bytes);
    const DayType t = GetDayType(cal, QDate(2026, 1, 1), false);
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_TRUE(t.dayOff);
    try {
        GetDayType(cal, QDate(2026, 1, 2), false);
        FAIL() << "no error";
    } catch (const DatorkaError& e) {
        EXPECT_EQ(e.message().toStdString(), "Nebyl nalezen typ dne 2.1.2026");
    }
}
