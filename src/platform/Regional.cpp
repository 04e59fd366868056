/*
 * Provides Czech or Slovak day and month names from fixed tables and formats and parses dates by
 * hand. The language comes from the system locale: Slovak when the system says Slovak, Czech
 * otherwise. Each name lookup takes a 1-based index and returns an empty string outside its range.
 * Short dates are written digit by digit into a fixed buffer and parsed with readNumber and a
 * separator check.
 */
#include "platform/Regional.h"

#include <QLocale>
#include <array>

namespace {
using Names7 = std::array<const char16_t*, 7>;
using Names12 = std::array<const char16_t*, 12>;

// Monday comes first, matching QDate::dayOfWeek, where Monday is 1.
constexpr Names7 kCzLongDays { u"pondělí", u"úterý", u"středa", u"čtvrtek", u"pátek", u"sobota", u"neděle" };
constexpr Names7 kCzShortDays { u"po", u"út", u"st", u"čt", u"pá", u"so", u"ne" };
// Forms used after the day number in a date, as formatLongDate uses them; the list below holds the
// names on their own.
constexpr Names12 kCzMonthsInDate { u"ledna", u"února", u"března", u"dubna", u"května", u"června", u"července",
    u"srpna", u"září", u"října", u"listopadu", u"prosince" };
constexpr Names12 kCzMonths { u"leden", u"únor", u"březen", u"duben", u"květen", u"červen", u"červenec", u"srpen",
    u"září", u"říjen", u"listopad", u"prosinec" };

constexpr Names7 kSkLongDays { u"pondelok", u"utorok", u"streda", u"štvrtok", u"piatok", u"sobota", u"nedeľa" };
constexpr Names7 kSkShortDays { u"po", u"ut", u"st", u"št", u"pi", u"so", u"ne" };
constexpr Names12 kSkMonthsInDate { u"januára", u"februára", u"marca", u"apríla", u"mája", u"júna", u"júla", u"augusta",
    u"septembra", u"októbra", u"novembra", u"decembra" };
constexpr Names12 kSkMonths { u"január", u"február", u"marec", u"apríl", u"máj", u"jún", u"júl", u"august",
    u"september", u"október", u"november", u"december" };

QString pick7(const Names7& names, int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromUtf16(names[static_cast<size_t>(dayOfWeek - 1)]);
}

QString pick12(const Names12& names, int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[static_cast<size_t>(month - 1)]);
}

// Reads 1..maxDigits decimal digits at pos; -1 when there are none.
int readNumber(QStringView s, qsizetype& pos, int maxDigits, int& digits)
{
    int value = 0;
    digits = 0;
    // Stops after maxDigits, so with 2 allowed, "123" yields 12 and leaves pos at the 3; digits
    // tells the caller how many were read.
    while (pos < s.size() && digits < maxDigits && s.at(pos).unicode() >= u'0' && s.at(pos).unicode() <= u'9') {
        value = value * 10 + (s.at(pos).unicode() - u'0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}
} // namespace

Regional Regional::fromSystem()
{
    const auto lang = QLocale::system().language();
    return Regional(lang == QLocale::Slovak ? Slovak : Czech);
}

QString Regional::longDayName(int dayOfWeek) const
{
    return pick7(FLanguage == Slovak ? kSkLongDays : kCzLongDays, dayOfWeek);
}

QString Regional::shortDayName(int dayOfWeek) const
{
    return pick7(FLanguage == Slovak ? kSkShortDays : kCzShortDays, dayOfWeek);
}

QString Regional::monthNameInDate(int month) const
{
    return pick12(FLanguage == Slovak ? kSkMonthsInDate : kCzMonthsInDate, month);
}

QString Regional::monthName(int month) const
{
    return pick12(FLanguage == Slovak ? kSkMonths : kCzMonths, month);
}

QString Regional::formatShortDate(QDate d) const
{
    if (!d.isValid())
        return {};
    // Built by hand: data files format a date per entry, and one calendar conversion
    // with no intermediate strings keeps loading cheap.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    char16_t buf[24];
    int n = 0;
    // Writes the digits of v in reverse into tmp, pads them with zeros to minDigits, then copies
    // them back in reverse: v = 7 with minDigits 4 gives "0007".
    auto put = [&](int v, int minDigits) {
        char16_t tmp[8];
        int k = 0;
        do {
            tmp[k++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (k < minDigits)
            tmp[k++] = u'0';
        while (k > 0)
            buf[n++] = tmp[--k];
    };
    // Czech separates with a dot alone, Slovak with a dot and a space, giving d.m.yyyy and d. m.
    // yyyy.
    auto sep = [&] {
        buf[n++] = u'.';
        if (FLanguage == Slovak)
            buf[n++] = u' ';
    };
    put(day, 1);
    sep();
    put(month, 1);
    sep();
    // The sign goes before the zero-padded digits, so year -44 is written as -0044.
    if (year < 0) {
        buf[n++] = u'-';
        year = -year;
    }
    put(year, 4);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

QString Regional::formatLongDate(QDate d) const
{
    if (!d.isValid())
        return {};
    // The day is unpadded; the month uses its in-date form; the year is padded to four digits.
    return QString::number(d.day()) + QStringLiteral(". ") + monthNameInDate(d.month()) + u' '
        + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QDate Regional::parseShortDate(const QString& text) const
{
    // Whitespace around the text is ignored; inside it, only spaces right after a separator are
    // skipped.
    const QStringView s = QStringView(text).trimmed();
    qsizetype pos = 0;
    int digits = 0;
    auto separator = [&]() {
        if (pos >= s.size() || s.at(pos) != dateSeparator())
            return false;
        ++pos;
        while (pos < s.size() && s.at(pos) == u' ')
            ++pos;
        return true;
    };
    // Day and month take one or two digits, the year exactly four, and nothing may follow the
    // year.
    const int day = readNumber(s, pos, 2, digits);
    if (day < 0 || !separator())
        return {};
    const int month = readNumber(s, pos, 2, digits);
    if (month < 0 || !separator())
        return {};
    const int year = readNumber(s, pos, 4, digits);
    if (year < 0 || digits != 4 || pos != s.size())
        return {};
    // QDate yields an invalid date for impossible values, such as day 31 in a 30-day month or
    // month 13.
    return QDate(year, month, day);
}
