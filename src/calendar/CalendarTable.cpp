/*
 * Moves the 366-row name-day table between three forms: a value-stream list of (integer key,
 * one-letter type string, names) triples, the fixed-width maintenance text, and the tab-separated
 * table files. All three use the key month * 256 + day. The two text parsers build a new table and
 * throw DatorkaError naming the line. readStream instead fills the caller's table in place and
 * returns how many rows the list held.
 */
#include "calendar/CalendarTable.h"

#include "platform/Error.h"
#include "platform/ValueStream.h"

#include <QStringList>

namespace CalendarTable {

int readStream(QByteArrayView bytes, TSvatky& table)
{
    ValueReader reader(bytes);
    reader.readListBegin();
    int counter = 0;
    while (!reader.endOfList()) {
        const std::int32_t key = reader.readInteger();
        const QString type = reader.readString();
        // The type is stored as one QChar, so an empty or longer string is rejected, not cut.
        if (type.size() != 1)
            throw DatorkaError(ValueStreamTexts::kInvalidPropertyValue);
        QString names = reader.readString();
        // Rows past 366 are still read, so the list end is found and the count reports them; they
        // are not stored.
        if (counter < kCalendarRows) {
            TSvatek& row = table[static_cast<size_t>(counter)];
            row.Datum = key;
            row.Typ = type.at(0);
            row.Jmeno = std::move(names);
        }
        ++counter;
    }
    reader.readListEnd();
    return counter;
}

QByteArray writeStream(const TSvatky& table)
{
    QByteArray out;
    ValueWriter writer(out);
    writer.writeListBegin();
    for (const TSvatek& row : table) {
        writer.writeInteger(row.Datum);
        writer.writeString(QString(row.Typ));
        writer.writeString(row.Jmeno);
    }
    writer.writeListEnd();
    return out;
}

QString rowToText(const TSvatek& row)
{
    // The key splits back into month and day: 258 gives 258 / 256 = 1 and 258 % 256 = 2, so
    // "0102".
    return QStringLiteral("%1%2")
               .arg(row.Datum / 256, 2, 10, QLatin1Char('0'))
               .arg(row.Datum % 256, 2, 10, QLatin1Char('0'))
        + row.Typ + row.Jmeno;
}

TSvatky parseTextRows(const QString& text)
{
    constexpr int kMaxNames = 30;
    QStringList lines = text.split(u'\n');
    // Without this, a text ending in LF would count 367 lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the break after the last line
    if (lines.size() != kCalendarRows)
        throw DatorkaError(formatMessage(
            CalendarTableTexts::kRowCount, { QString::number(lines.size()), QString::number(kCalendarRows) }));
    TSvatky table;
    for (int i = 0; i < kCalendarRows; ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Five characters are four digits and the type letter; the names may be empty or run to 30
        // characters.
        bool ok = line.size() >= 5 && line.size() <= 5 + kMaxNames;
        for (int c = 0; ok && c < 4; ++c)
            ok = line.at(c) >= u'0' && line.at(c) <= u'9';
        const int month = ok ? line.left(2).toInt() : 0;
        const int day = ok ? line.mid(2, 2).toInt() : 0;
        // Day 1..31 is checked for any month, so "0231" passes.
        if (!ok || month < 1 || month > 12 || day < 1 || day > 31)
            throw DatorkaError(formatMessage(CalendarTableTexts::kBadLine, { QString::number(i + 1), line }));
        TSvatek& row = table[static_cast<size_t>(i)];
        row.Datum = dateKey(month, day);
        row.Typ = line.at(4);
        row.Jmeno = line.mid(5);
    }
    return table;
}

TSvatky parseTable(const QString& text)
{
    TSvatky table;
    int count = 0;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank lines are skipped anywhere, unlike parseTextRows, which counts every line.
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        bool ok = fields.size() == 3 && fields.at(0).size() == 4 && fields.at(1).size() == 1;
        // toInt sets ok, so "01a2" fails here after passing the size checks.
        int mmdd = ok ? fields.at(0).toInt(&ok) : 0;
        // The row-count guard comes before the write into the fixed array; a 367th row throws with
        // its line.
        if (!ok || count >= kCalendarRows)
            throw DatorkaError(formatMessage(CalendarTableTexts::kBadLine, { QString::number(i + 1), line }));
        TSvatek& row = table[static_cast<size_t>(count++)];
        // "0102" gives mmdd 102, so month 102 / 100 = 1, day 102 % 100 = 2 and key 258.
        row.Datum = dateKey(mmdd / 100, mmdd % 100);
        row.Typ = fields.at(1).at(0);
        row.Jmeno = fields.at(2);
    }
    if (count != kCalendarRows)
        throw DatorkaError(
            formatMessage(CalendarTableTexts::kRowCount, { QString::number(count), QString::number(kCalendarRows) }));
    return table;
}

} // namespace CalendarTable
