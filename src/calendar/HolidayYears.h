#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The messages of a table that is not sound: the line, the column (or what is wrong), the
// line's text.
namespace HolidayYearsTexts {
inline const QString kBadLine = QStringLiteral("Chybný řádek %d tabulky svátků podle let (%s): %s");
inline const QString kSameDayAndYear = QStringLiteral("Řádky %d a %d tabulky svátků podle let platí pro týž den a rok");
inline const QString kColumnCount = QStringLiteral("počet sloupců");
inline const QString kRule = QStringLiteral("pravidlo");
inline const QString kFrom = QStringLiteral("od");
inline const QString kTo = QStringLiteral("do");
inline const QString kFromAfterTo = QStringLiteral("od je po do");
inline const QString kDayOff = QStringLiteral("volno");
inline const QString kText = QStringLiteral("text");
} // namespace HolidayYearsTexts

// One row of a holiday table by year: a day whose text or day off depends on the law of
// the year. Within its years the row's text stands in for the day's fixed text (the
// letter's, or the built-in text of an Easter day) and its day off decides.
struct HolidayYearRow {
    static constexpr int kNoBound = 0; // "-" in the from/to columns

    bool easter = false; // the rule counts from Easter Sunday, else a month and day
    int month = 0; // fixed rule
    int day = 0;
    int easterOffset = 0; // Easter rule: -2, 0 or +1 days from Easter Sunday
    int from = kNoBound; // first year the row holds
    int to = kNoBound; // last year the row holds
    bool dayOff = false;
    QString text; // one line
    QString source; // the act the row comes from

    bool holdsIn(int year) const { return (from == kNoBound || year >= from) && (to == kNoBound || year <= to); }
    // The rule as the table writes it: "0508", "E-2", "E+0".
    QString ruleText() const;
};

// The rows of one calendar, with an index so that a look-up costs a few comparisons.
class HolidayYears {
public:
    // Table text: "rule<TAB>from<TAB>to<TAB>day_off<TAB>text<TAB>source" a line, "#"
    // starts a comment. A malformed line, or two rows of one rule that hold in the same
    // year, raise DatorkaError naming the line.
    static HolidayYears parse(const QString& text);
    // The compiled-in table of the calendar (0 Czech, 1 Slovak), read on first use.
    static const HolidayYears& of(std::uint8_t calendar);
    static QString resourcePath(std::uint8_t calendar);

    const std::vector<HolidayYearRow>& rows() const { return FRows; }
    // The fixed-date row that holds on the date, or nullptr.
    const HolidayYearRow* fixedRow(int year, int month, int day) const;
    // The Easter row for the day offset days from Easter Sunday of year, or nullptr.
    const HolidayYearRow* easterRow(int year, int offset) const;
    bool hasEasterRows() const { return !FEasterRows.empty(); }

private:
    static int slot(int month, int day) { return month * 32 + day; }

    std::vector<HolidayYearRow> FRows; // in the file's order
    // Indexes into FRows: the fixed rows sorted by date, with per month*32+day the
    // position of the first and the count; and the Easter rows.
    std::vector<std::uint16_t> FFixedByDate;
    std::array<std::uint16_t, 13 * 32> FFirst {};
    std::array<std::uint16_t, 13 * 32> FCount {};
    std::vector<std::uint16_t> FEasterRows;
};
