/*
 * Parses the holiday-year tables into checked rows and builds lookup indexes over them. Each line
 * has six tab-separated fields: a rule, a from year, a to year, yes/no for a day off, a text and a
 * source; blank lines and lines starting with "#" are skipped. A rule is a fixed MMDD date or an
 * Easter offset "E+1", "E-2" or "E+0". The same rule with overlapping years is refused, and the
 * error names both lines. After parsing, fixed rows are indexed by the slot of their date and
 * Easter rows are kept in a list; fixedRow and easterRow search these for the first row holding in
 * a given year.
 */
#include "calendar/HolidayYears.h"

#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace {
[[noreturn]] void badLine(int line, const QString& column, const QString& text)
{
    throw DatorkaError(formatMessage(HolidayYearsTexts::kBadLine, { QString::number(line), column, text }));
}

bool isDigits(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "-" or a year 1..9999.
int parseYear(const QString& field, int line, const QString& column, const QString& text)
{
    // "-" leaves that end of the range open.
    if (field == u'-')
        return HolidayYearRow::kNoBound;
    // The size limit and the value >= 1 check keep years within 1..9999, so "0" and "12345" both
    // fail.
    if (!isDigits(field) || field.size() > 4 || field.toInt() < 1)
        badLine(line, column, text);
    return field.toInt();
}

bool overlap(const HolidayYearRow& a, const HolidayYearRow& b)
{
    // An open end counts as year 1 or 9999. For example, 1990..2000 and -..1995 overlap, since
    // 1990 <= 1995 and 1 <= 2000.
    const int aFrom = a.from == HolidayYearRow::kNoBound ? 1 : a.from;
    const int aTo = a.to == HolidayYearRow::kNoBound ? 9999 : a.to;
    const int bFrom = b.from == HolidayYearRow::kNoBound ? 1 : b.from;
    const int bTo = b.to == HolidayYearRow::kNoBound ? 9999 : b.to;
    return aFrom <= bTo && bFrom <= aTo;
}

bool sameRule(const HolidayYearRow& a, const HolidayYearRow& b)
{
    // The month and day are compared only for fixed rules, and the offset only for Easter ones; an
    // Easter rule never matches a fixed one.
    return a.easter == b.easter && (a.easter ? a.easterOffset == b.easterOffset : a.month == b.month && a.day == b.day);
}
} // namespace

QString HolidayYearRow::ruleText() const
{
    // Writes the rule back in the file's form: offset -2 gives "E-2", 0 gives "E+0", and 1 January
    // gives "0101".
    if (easter)
        return QStringLiteral("E%1%2").arg(QChar(easterOffset < 0 ? u'-' : u'+')).arg(std::abs(easterOffset));
    return QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

HolidayYears HolidayYears::parse(const QString& text)
{
    HolidayYears table;
    std::vector<int> lineOf; // the line each row came from, for the overlap message
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const int number = i + 1;
        const QStringList f = line.split(u'\t');
        if (f.size() != 6)
            badLine(number, HolidayYearsTexts::kColumnCount, line);

        HolidayYearRow row;
        const QString& rule = f.at(0);
        if (rule.size() == 4 && isDigits(rule)) {
            row.month = rule.left(2).toInt();
            row.day = rule.mid(2).toInt();
            // Year 2000 is a leap year, so "0229" is accepted while "0230" and "1301" are refused.
            if (!QDate(2000, row.month, row.day).isValid()) // 2000: 29 February is a date
                badLine(number, HolidayYearsTexts::kRule, line);
        } else if (rule.size() == 3 && rule.at(0) == u'E' && (rule.at(1) == u'+' || rule.at(1) == u'-')
            && isDigits(QStringView(rule).mid(2))) {
            row.easter = true;
            // toInt keeps the sign, so "E-2" gives -2 and "E+1" gives 1.
            row.easterOffset = rule.mid(1).toInt();
            // Good Friday, Easter Sunday and Easter Monday: the days that have an Easter text.
            if ((row.easterOffset != -2 && row.easterOffset != 0 && row.easterOffset != 1) || rule == u"E-0")
                badLine(number, HolidayYearsTexts::kRule, line);
        } else {
            badLine(number, HolidayYearsTexts::kRule, line);
        }
        row.from = parseYear(f.at(1), number, HolidayYearsTexts::kFrom, line);
        row.to = parseYear(f.at(2), number, HolidayYearsTexts::kTo, line);
        if (row.from != HolidayYearRow::kNoBound && row.to != HolidayYearRow::kNoBound && row.from > row.to)
            badLine(number, HolidayYearsTexts::kFromAfterTo, line);
        if (f.at(3) == u"yes")
            row.dayOff = true;
        else if (f.at(3) != u"no")
            badLine(number, HolidayYearsTexts::kDayOff, line);
        row.text = f.at(4);
        // Leading or trailing spaces make the text differ from its trimmed form, so such a text is
        // refused like an empty one.
        if (row.text.isEmpty() || row.text != row.text.trimmed())
            badLine(number, HolidayYearsTexts::kText, line);
        row.source = f.at(5);

        // Each new row is checked against every earlier row, so a file of n rows needs n*(n-1)/2
        // comparisons.
        for (size_t k = 0; k < table.FRows.size(); ++k)
            if (sameRule(table.FRows[k], row) && overlap(table.FRows[k], row))
                throw DatorkaError(formatMessage(
                    HolidayYearsTexts::kSameDayAndYear, { QString::number(lineOf[k]), QString::number(number) }));
        table.FRows.push_back(std::move(row));
        lineOf.push_back(number);
    }

    // Rows are referred to by their position in FRows.
    for (size_t k = 0; k < table.FRows.size(); ++k)
        (table.FRows[k].easter ? table.FEasterRows : table.FFixedByDate).push_back(static_cast<std::uint16_t>(k));
    const auto& rows = table.FRows;
    // The sort is stable, so rows sharing a date keep their file order.
    std::stable_sort(table.FFixedByDate.begin(), table.FFixedByDate.end(), [&rows](std::uint16_t a, std::uint16_t b) {
        return slot(rows[a].month, rows[a].day) < slot(rows[b].month, rows[b].day);
    });
    // Walking backwards leaves FFirst[s] at the lowest position with slot s; since the list is
    // sorted by slot, the FCount[s] rows of that slot follow it.
    for (size_t p = table.FFixedByDate.size(); p-- > 0;) {
        const HolidayYearRow& r = rows[table.FFixedByDate[p]];
        const auto s = static_cast<size_t>(slot(r.month, r.day));
        table.FFirst[s] = static_cast<std::uint16_t>(p);
        ++table.FCount[s];
    }
    return table;
}

QString HolidayYears::resourcePath(std::uint8_t calendar)
{
    // Calendar 1 takes the Slovak table; any other value takes the Czech one.
    return calendar == 1 ? QStringLiteral(":/holidays/sk.tsv") : QStringLiteral(":/holidays/cz.tsv");
}

namespace {
HolidayYears loadResource(std::uint8_t calendar)
{
    QFile res(HolidayYears::resourcePath(calendar));
    if (!res.open(QIODevice::ReadOnly))
        throw DatorkaError(formatMessage(NameDayCalendarTexts::kNoResource, { res.fileName() }));
    return HolidayYears::parse(QString::fromUtf8(res.readAll()));
}
} // namespace

// Each table is loaded and parsed once, on the first call for it. If that load throws, the static
// is not set and the next call tries again.
const HolidayYears& HolidayYears::of(std::uint8_t calendar)
{
    if (calendar == 1) {
        static const HolidayYears slovak = loadResource(1);
        return slovak;
    }
    static const HolidayYears czech = loadResource(0);
    return czech;
}

const HolidayYearRow* HolidayYears::fixedRow(int year, int month, int day) const
{
    const auto s = static_cast<size_t>(slot(month, day));
    // Only the rows whose date has this slot are scanned, in file order, and the first whose years
    // hold is returned.
    for (int p = FFirst[s], end = p + FCount[s]; p < end; ++p) {
        const HolidayYearRow& r = FRows[FFixedByDate[static_cast<size_t>(p)]];
        if (r.holdsIn(year))
            return &r;
    }
    return nullptr;
}

const HolidayYearRow* HolidayYears::easterRow(int year, int offset) const
{
    // There are few Easter rows, so all of them are scanned for one with this offset whose years
    // hold.
    for (std::uint16_t k : FEasterRows) {
        const HolidayYearRow& r = FRows[k];
        if (r.easterOffset == offset && r.holdsIn(year))
            return &r;
    }
    return nullptr;
}
