#include "calendar/Holidays.h"

#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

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

template <size_t N> QString letterText(const LetterText (&table)[N], QChar letter)
{
    for (const LetterText& row : table)
        if (row.letter == letter.unicode())
            return QString::fromUtf16(row.text);
    return {};
}

struct CalendarTexts {
    const char16_t* mothersDay;
    const char16_t* sundayLine;
    const char16_t* saturdayLine;
    const char16_t* notWorkingLetters; // letters that are not a day off (besides space)
};

constexpr CalendarTexts kCzechTexts { u"Den matek", u"den pracovního klidu", u"den pracovního volna", u"DMTV" };
constexpr CalendarTexts kSlovakTexts { u"Deň matiek", u"deň pracovného pokoja", u"deň pracovného voľna", u"DM" };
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
    return date.isValid() && date.month() == 5 && date.day() >= 8 && date.day() <= 14 && date.dayOfWeek() == 7;
}

DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm)
{
    const TSvatek* row = calendar.FindRow(date);
    if (!row)
        throw DatorkaError(formatMessage(QStringLiteral("Nebyl nalezen typ dne %d.%d.%d"),
            { QString::number(date.day()), QString::number(date.month()), QString::number(date.year()) }));
    const bool slovak = calendar.calendar() == NameDayCalendar::Slovak;
    const CalendarTexts& texts = slovak ? kSlovakTexts : kCzechTexts;
    const QString sundayLine = QString::fromUtf16(texts.sundayLine);

    DayType result;
    const QChar letter = row->Typ;
    result.dayOff = letter != u' ' && !QStringView(texts.notWorkingLetters).contains(letter);
    result.text = slovak ? letterText(kSlovakLetters, letter) : letterText(kCzechLetters, letter);

    if (IsMothersDay(date))
        appendLine(result.text, QString::fromUtf16(texts.mothersDay));

    auto easterLine = [&](const char16_t* line) {
        appendLine(result.text, QString::fromUtf16(line));
        result.dayOff = true;
        if (!shortForm)
            appendLine(result.text, sundayLine);
        return result;
    };
    if (slovak) {
        if (IsEasterSunday(date.addDays(2)))
            return easterLine(u"Veľký piatok");
        if (IsEasterSunday(date))
            return easterLine(u"Veľkonočná nedeľa");
        if (IsEasterSunday(date.addDays(-1)))
            return easterLine(u"Veľkonočný pondelok");
    } else {
        if (IsEasterSunday(date))
            return easterLine(u"Boží hod");
        if (IsEasterSunday(date.addDays(-1)))
            return easterLine(u"Velikonoční pondělí");
    }

    if (result.dayOff)
        return result;
    if (date.dayOfWeek() == 7) {
        if (!shortForm)
            appendLine(result.text, sundayLine);
        result.dayOff = true;
    } else if (date.dayOfWeek() == 6) {
        if (!shortForm)
            appendLine(result.text, QString::fromUtf16(texts.saturdayLine));
    }
    return result;
}
