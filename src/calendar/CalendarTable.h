#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

// The messages of a table that is not sound.
namespace CalendarTableTexts {
inline const QString kRowCount = QStringLiteral("Tabulka svátků má %d řádků místo %d");
inline const QString kBadLine = QStringLiteral("Chybný řádek %d tabulky svátků: %s");
} // namespace CalendarTableTexts

// One row of a name-day calendar.
struct TSvatek {
    std::int32_t Datum = 0; // month * 256 + day
    QChar Typ = u' '; // day-type letter, a space on an ordinary day
    QString Jmeno; // the day's names as the calendar writes them
};

constexpr int kCalendarRows = 366;
using TSvatky = std::array<TSvatek, kCalendarRows>;

inline constexpr std::int32_t dateKey(int month, int day)
{
    return month * 256 + day;
}

namespace CalendarTable {
// Reads a value stream of rows into table. Rows past the 366th are read and dropped;
// rows a shorter list does not reach keep their content. A malformed stream raises
// the reader's error after storing the rows read so far. Returns the rows read.
int readStream(QByteArrayView bytes, TSvatky& table);
QByteArray writeStream(const TSvatky& table);

// The maintenance text form, one row a line: "MMDD" + letter + names ("0102 Karina").
QString rowToText(const TSvatek& row);
// The whole maintenance text form: exactly 366 lines of "MMDD" + letter + names (at most
// 30 characters), ended by CR LF or LF. Raises DatorkaError naming the line on a
// malformed line or a wrong row count.
TSvatky parseTextRows(const QString& text);
// The table files of the project: "MMDD<TAB>letter<TAB>names", 366 lines, UTF-8.
// Raises DatorkaError naming the line on a malformed line or a wrong row count.
TSvatky parseTable(const QString& text);
} // namespace CalendarTable
