#pragma once
#include <QDate>
#include <QString>
#include <array>

class NameDayCalendar;
class HolidayYears;

// The texts of the days: fixed days by their row's letter (spelling mended where the
// old tables were wrong), the movable ones, and the message of a missing row.
namespace HolidaysTexts {
struct LetterText {
    char16_t letter;
    QString text;
};

inline const LetterText kCzechLetters[] = {
    { u'N', QStringLiteral("Nový rok") },
    { u'T', QStringLiteral("Tři králové") },
    { u'P', QStringLiteral("Svátek práce") },
    { u'V', QStringLiteral("významný den") },
    { u'O', QStringLiteral("Den osvobození") },
    { u'M', QStringLiteral("Mezinárodní den dětí") },
    { u'S', QStringLiteral("státní svátek") },
    { u'H', QStringLiteral("mistr Jan Hus\r\nstátní svátek") },
    { u'C', QStringLiteral("Den české státnosti") },
    { u'R', QStringLiteral("Vznik republiky") },
    { u'D', QStringLiteral("Památka zesnulých") },
    { u'B', QStringLiteral("Den boje za svobodu a demokracii") },
    { u'Š', QStringLiteral("Štědrý den") },
    { u'1', QStringLiteral("1. svátek vánoční") },
    { u'2', QStringLiteral("2. svátek vánoční") },
};

inline const LetterText kSlovakLetters[] = {
    { u'N', QStringLiteral("Nový rok\r\nDeň vzniku SR") },
    { u'T', QStringLiteral("Zjavenie Pána\r\nTraja králi") },
    { u'P', QStringLiteral("Sviatok práce") },
    { u'O', QStringLiteral("Deň víťazstva nad fašizmom") },
    { u'M', QStringLiteral("Medzinárodný deň detí") },
    { u'S', QStringLiteral("Štátny sviatok") },
    { u'R', QStringLiteral("Výročie SNP") },
    { u'U', QStringLiteral("Deň Ústavy SR") },
    { u'B', QStringLiteral("Sedembolestná Panna Mária") },
    { u'H', QStringLiteral("Sviatok všetkých svätých") },
    { u'D', QStringLiteral("Pamiatka zosnulých") },
    { u'Š', QStringLiteral("Štedrý deň") },
    { u'1', QStringLiteral("1. sviatok vianočný") },
    { u'2', QStringLiteral("2. sviatok vianočný") },
};

struct DayTexts {
    QString mothersDay;
    QString sunday; // the closing line of a Sunday
    QString saturday; // and of a Saturday
    std::array<QString, 4> easter; // Easter Sunday -2 .. +1 days; empty where none
};

inline const DayTexts kCzechDays { QStringLiteral("Den matek"), QStringLiteral("den pracovního klidu"),
    QStringLiteral("den pracovního volna"),
    { QString(), QString(), QStringLiteral("Boží hod"), QStringLiteral("Velikonoční pondělí") } };
inline const DayTexts kSlovakDays { QStringLiteral("Deň matiek"), QStringLiteral("deň pracovného pokoja"),
    QStringLiteral("deň pracovného voľna"),
    { QStringLiteral("Veľký piatok"), QString(), QStringLiteral("Veľkonočná nedeľa"),
        QStringLiteral("Veľkonočný pondelok") } };

inline const QString kNoRow = QStringLiteral("Nebyl nalezen typ dne %d.%d.%d");
} // namespace HolidaysTexts

struct DayType {
    QString text; // lines separated by CR LF; empty on an ordinary weekday
    bool dayOff = false; // public holiday, Easter holiday or Sunday
};

// Holidays, significant days and movable feasts of the active calendar, by the law of the
// date's year (HolidayYears): a row of that table replaces the fixed text of its day and
// decides the day off. shortForm leaves out the closing weekend lines, as lists show
// them. Raises
// "Nebyl nalezen typ dne %d.%d.%d" when the calendar has no row for the date.
DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm);
// The same with a given table of the law by year in place of the compiled-in one.
DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm, const HolidayYears& law);

// Easter Sunday of the date's year, by the anonymous Gregorian algorithm.
QDate EasterSunday(int year);
bool IsEasterSunday(QDate date);
// The second Sunday of May.
bool IsMothersDay(QDate date);
