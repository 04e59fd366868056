/*
 * Works out what a date is: holiday or significant-day text and whether it is a day off.
 * GetDayType starts from the name-day calendar's row for the date. A row of the year-dependent law
 * table for that date replaces the row letter's text and its day-off rule. Mother's Day and the
 * Easter days are then added, and last the weekend lines. Each calendar's letter and day texts are
 * copied into a CalendarTexts once, on first use. EasterSunday computes the date that the Easter
 * checks compare against.
 */
#include "calendar/Holidays.h"

#include "calendar/HolidayYears.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

#include <array>
#include <utility>
#include <vector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Joins with CR LF only between lines, so the result never starts with an empty line.
void appendLine(QString& text, const QString& line)
{
    if (!text.isEmpty())
        text += kCrLf;
    text += line;
}

// The texts of one calendar, made once: a look-up then copies shared strings only.
struct CalendarTexts {
    std::vector<std::pair<char16_t, QString>> letters;
    QString notWorkingLetters; // letters that are not a day off (besides space)
    QString mothersDay;
    QString sundayLine;
    QString saturdayLine;
    std::array<QString, 4> easterDays; // Easter Sunday -2 .. +1 days; empty where none

    // A linear search over at most a few dozen letters; a letter not in the table, such as the
    // space of an ordinary day, gives empty text.
    QString letterText(QChar letter) const
    {
        for (const auto& [l, text] : letters)
            if (l == letter.unicode())
                return text;
        return {};
    }
};

template <size_t N>
CalendarTexts makeTexts(
    const HolidaysTexts::LetterText (&table)[N], const char16_t* notWorking, const HolidaysTexts::DayTexts& days)
{
    CalendarTexts t;
    for (const HolidaysTexts::LetterText& row : table)
        t.letters.emplace_back(row.letter, row.text);
    t.notWorkingLetters = QString::fromUtf16(notWorking);
    t.mothersDay = days.mothersDay;
    t.sundayLine = days.sunday;
    t.saturdayLine = days.saturday;
    t.easterDays = days.easter;
    return t;
}

// Each calendar's texts live in a function-local static, built on the first call for that calendar
// and reused after.
const CalendarTexts& textsOf(bool slovak)
{
    if (slovak) {
        // These letters name a day but do not make it a day off: in Czech, for example, T (Tři
        // králové) and V (významný den).
        static const CalendarTexts sk = makeTexts(HolidaysTexts::kSlovakLetters, u"DM", HolidaysTexts::kSlovakDays);
        return sk;
    }
    static const CalendarTexts cz = makeTexts(HolidaysTexts::kCzechLetters, u"DMTV", HolidaysTexts::kCzechDays);
    return cz;
}

// The second Sunday of May.
bool isMothersDay(int month, int day, int dayOfWeek)
{
    // May 8 to 14 holds exactly one Sunday, and Qt counts Sunday as day 7.
    return month == 5 && day >= 8 && day <= 14 && dayOfWeek == 7;
}
} // namespace

// Works for Gregorian years; for 2024, h = 4 and l = 5, so n = 123, which gives month 123 / 31 = 3
// and day 123 % 31 + 1 = 31: March 31.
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
    // QDate allows year 0 and negative years, which the Easter formula is not meant for.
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
        throw DatorkaError(formatMessage(HolidaysTexts::kNoRow,
            { QString::number(date.day()), QString::number(date.month()), QString::number(date.year()) }));
    const bool slovak = calendar.calendar() == NameDayCalendar::Slovak;
    const CalendarTexts& texts = textsOf(slovak);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);

    DayType result;
    // A law row decides both the text and the day off, and the row's letter is ignored.
    if (const HolidayYearRow* fixed = law.fixedRow(year, month, day)) {
        result.text = fixed->text;
        result.dayOff = fixed->dayOff;
    } else {
        const QChar letter = row->Typ;
        result.dayOff = letter != u' ' && !texts.notWorkingLetters.contains(letter);
        result.text = texts.letterText(letter);
    }

    // Added whether or not the day is a day off.
    if (isMothersDay(month, day, date.dayOfWeek()))
        appendLine(result.text, texts.mothersDay);

    // Good Friday, Easter Sunday and Easter Monday fall in March or April.
    if (year > 0 && (month == 3 || month == 4)) {
        const qint64 fromEaster = EasterSunday(year).daysTo(date);
        // Offsets -2..1 index easterDays as offset + 2; index 1, the Saturday, is empty in both
        // built-in tables.
        if (fromEaster >= -2 && fromEaster <= 1) {
            const int offset = static_cast<int>(fromEaster);
            const HolidayYearRow* movable = law.easterRow(year, offset);
            const QString& line = movable ? movable->text : texts.easterDays[static_cast<size_t>(offset + 2)];
            // An empty line means no Easter holiday on this day, so the date goes on to the
            // weekend checks.
            if (!line.isEmpty()) {
                appendLine(result.text, line);
                // Built-in Easter texts always make a day off; a law row may say otherwise.
                result.dayOff = movable ? movable->dayOff : true;
                // An Easter day off ends with the Sunday closing line, even on a Monday or Friday,
                // and skips the weekend checks.
                if (result.dayOff) {
                    if (!shortForm)
                        appendLine(result.text, texts.sundayLine);
                    return result;
                }
            }
        }
    }

    // A fixed holiday that is a day off gets no closing line.
    if (result.dayOff)
        return result;
    // Every Sunday is a day off; a Saturday only gets its line and is not a day off.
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
