#include "calendar/Holidays.h"

#include "calendar/HolidayYears.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

#include <array>
#include <utility>
#include <vector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

void appendLine(QString& text, const QString& line)
{
    if (!text.isEmpty())
        text += kCrLf;
    text += line;
}

struct LetterText {
    char16_t letter;
    const char16_t* text;
};

// Fixed days by the row's letter. Spelling mended where the old tables were wrong.
constexpr LetterText kCzechLetters[] = {
    { u'N', u"Nový rok" },
    { u'T', u"Tři králové" },
    { u'P', u"Svátek práce" },
    { u'V', u"významný den" },
    { u'O', u"Den osvobození" },
    { u'M', u"Mezinárodní den dětí" },
    { u'S', u"státní svátek" },
    { u'H', u"mistr Jan Hus\r\nstátní svátek" },
    { u'C', u"Den české státnosti" },
    { u'R', u"Vznik republiky" },
    { u'D', u"Památka zesnulých" },
    { u'B', u"Den boje za svobodu a demokracii" },
    { u'Š', u"Štědrý den" },
    { u'1', u"1. svátek vánoční" },
    { u'2', u"2. svátek vánoční" },
};

constexpr LetterText kSlovakLetters[] = {
    { u'N', u"Nový rok\r\nDeň vzniku SR" },
    { u'T', u"Zjavenie Pána\r\nTraja králi" },
    { u'P', u"Sviatok práce" },
    { u'O', u"Deň víťazstva nad fašizmom" },
    { u'M', u"Medzinárodný deň detí" },
    { u'S', u"Štátny sviatok" },
    { u'R', u"Výročie SNP" },
    { u'U', u"Deň Ústavy SR" },
    { u'B', u"Sedembolestná Panna Mária" },
    { u'H', u"Sviatok všetkých svätých" },
    { u'D', u"Pamiatka zosnulých" },
    { u'Š', u"Štedrý deň" },
    { u'1', u"1. sviatok vianočný" },
    { u'2', u"2. sviatok vianočný" },
};

// The texts of one calendar, made once: a look-up then copies shared strings only.
struct CalendarTexts {
    std::vector<std::pair<char16_t, QString>> letters;
    QString notWorkingLetters; // letters that are not a day off (besides space)
    QString mothersDay;
    QString sundayLine;
    QString saturdayLine;
    std::array<QString, 4> easterDays; // Easter Sunday -2 .. +1 days; empty where none

    QString letterText(QChar letter) const
    {
        for (const auto& [l, text] : letters)
            if (l == letter.unicode())
                return text;
        return {};
    }
};

template <size_t N>
CalendarTexts makeTexts(const LetterText (&table)[N], const char16_t* notWorking, const char16_t* mothersDay,
    const char16_t* sunday, const char16_t* saturday, std::array<const char16_t*, 4> easter)
{
    CalendarTexts t;
    for (const LetterText& row : table)
        t.letters.emplace_back(row.letter, QString::fromUtf16(row.text));
    t.notWorkingLetters = QString::fromUtf16(notWorking);
    t.mothersDay = QString::fromUtf16(mothersDay);
    t.sundayLine = QString::fromUtf16(sunday);
    t.saturdayLine = QString::fromUtf16(saturday);
    for (size_t i = 0; i < easter.size(); ++i)
        if (easter[i])
            t.easterDays[i] = QString::fromUtf16(easter[i]);
    return t;
}

const CalendarTexts& textsOf(bool slovak)
{
    if (slovak) {
        static const CalendarTexts sk = makeTexts(kSlovakLetters, u"DM", u"Deň matiek", u"deň pracovného pokoja",
            u"deň pracovného voľna", { u"Veľký piatok", nullptr, u"Veľkonočná nedeľa", u"Veľkonočný pondelok" });
        return sk;
    }
    static const CalendarTexts cz = makeTexts(kCzechLetters, u"DMTV", u"Den matek", u"den pracovního klidu",
        u"den pracovního volna", { nullptr, nullptr, u"Boží hod", u"Velikonoční pondělí" });
    return cz;
}

// The second Sunday of May.
bool isMothersDay(int month, int day, int dayOfWeek)
{
    return month == 5 && day >= 8 && day <= 14 && dayOfWeek == 7;
}
} // namespace

QDate EasterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(year, n / 31, (n % 31) + 1);
}

bool IsEasterSunday(QDate date)
{
    return date.isValid() && date.year() > 0 && EasterSunday(date.year()) == date;
}

bool IsMothersDay(QDate date)
{
    return date.isValid() && isMothersDay(date.month(), date.day(), date.dayOfWeek());
}

DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm)
{
    // The law of the date's year: rows that rename a day or change whether it is a day off.
    return GetDayType(calendar, date, shortForm, HolidayYears::of(calendar.calendar()));
}

DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm, const HolidayYears& law)
{
    const TSvatek* row = calendar.FindRow(date);
    if (!row)
        throw DatorkaError(formatMessage(QStringLiteral("Nebyl nalezen typ dne %d.%d.%d"),
            { QString::number(date.day()), QString::number(date.month()), QString::number(date.year()) }));
    const bool slovak = calendar.calendar() == NameDayCalendar::Slovak;
    const CalendarTexts& texts = textsOf(slovak);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);

    DayType result;
    if (const HolidayYearRow* fixed = law.fixedRow(year, month, day)) {
        result.text = fixed->text;
        result.dayOff = fixed->dayOff;
    } else {
        const QChar letter = row->Typ;
        result.dayOff = letter != u' ' && !texts.notWorkingLetters.contains(letter);
        result.text = texts.letterText(letter);
    }

    if (isMothersDay(month, day, date.dayOfWeek()))
        appendLine(result.text, texts.mothersDay);

    // Good Friday, Easter Sunday and Easter Monday fall in March or April.
    if (year > 0 && (month == 3 || month == 4)) {
        const qint64 fromEaster = EasterSunday(year).daysTo(date);
        if (fromEaster >= -2 && fromEaster <= 1) {
            const int offset = static_cast<int>(fromEaster);
            const HolidayYearRow* movable = law.easterRow(year, offset);
            const QString& line = movable ? movable->text : texts.easterDays[static_cast<size_t>(offset + 2)];
            if (!line.isEmpty()) {
                appendLine(result.text, line);
                result.dayOff = movable ? movable->dayOff : true;
                if (result.dayOff) {
                    if (!shortForm)
                        appendLine(result.text, texts.sundayLine);
                    return result;
                }
            }
        }
    }

    if (result.dayOff)
        return result;
    if (date.dayOfWeek() == 7) {
        if (!shortForm)
            appendLine(result.text, texts.sundayLine);
        result.dayOff = true;
    } else if (date.dayOfWeek() == 6) {
        if (!shortForm)
            appendLine(result.text, texts.saturdayLine);
    }
    return result;
}
