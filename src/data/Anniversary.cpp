/*
 * Converts between stored anniversary entries and the four text cells of the overview's list rows,
 * and judges and sorts those rows. Dates pass through the Regional short-date format and
 * DayNumber. SetDateCell remembers the day a cell was written from, so DateCellDay can skip
 * parsing a cell that was never edited. RowComparer builds a Key for each row and orders keys by
 * the chosen column's priority of date, kind and name.
 */
#include "data/Anniversary.h"

#include "calendar/NameDayCalendar.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"

using namespace AnniversaryTexts;

const QString& PrivateFlag()
{
    // Function-local statics are built on the first call, and callers get the same object every
    // time. RowToEntry still compares the flag cell by text, not by identity.
    static const QString s = QStringLiteral("PRIVATE");
    return s;
}

const QString& PublicFlag()
{
    static const QString s = QStringLiteral("PUBLIC");
    return s;
}

QString DateToText(const Regional& regional, std::int32_t day)
{
    const QDate d = DayNumber::toDate(day);
    // A day that yields no valid QDate becomes an empty cell rather than an error.
    return d.isValid() ? regional.formatShortDate(d) : QString();
}

std::optional<std::int32_t> TryTextToDate(const Regional& regional, const QString& text)
{
    const QDate d = regional.parseShortDate(text);
    if (!d.isValid())
        return std::nullopt;
    // Compared as day numbers: asking the date for its year would convert it again.
    const std::int64_t day = DayNumber::fromDate(d);
    // Both bounds are inclusive, so the first and last calendar days still parse. The check also
    // keeps the narrowing cast below in range.
    if (day < DayNumber::kMin || day > DayNumber::kMax)
        return std::nullopt;
    return static_cast<std::int32_t>(day);
}

std::int32_t TextToDate(const Regional& regional, const QString& text)
{
    if (const auto day = TryTextToDate(regional, text))
        return *day;
    // The rejected text fills the message's placeholder.
    throw DatorkaError(formatMessage(kInvalidDateMessage, { text }));
}

void SetDateCell(TEntryRow& row, const Regional& regional, std::int32_t day)
{
    row.Date = DateToText(regional, day);
    // Assigning copies the QString handle, so FDateSource shares Date's buffer. knownDay relies on
    // that pointer equality until Date is given another text. An empty Date never counts as known.
    row.FDateSource = row.Date;
    row.FDateDay = day;
}

std::int32_t DateCellDay(const TEntryRow& row, const Regional& regional)
{
    if (const auto day = row.knownDay())
        return *day;
    // Only an edited or never-set cell reaches parsing, which throws DatorkaError on text that is
    // no date.
    return TextToDate(regional, row.Date);
}

QString CheckName(const NameDayCalendar& calendar, const QString& name)
{
    return calendar.FindFirstName(name);
}

QString NameNotFoundMessage(const QString& name)
{
    return formatMessage(kNameNotFound, { name });
}

RowCompleteness Completeness(const TEntryRow& row, bool isLastRow)
{
    // A blank row inside the list is Empty. The last row is never Empty, so it falls through to
    // the completeness test.
    if (row.Date.isEmpty() && row.Name.isEmpty() && !isLastRow)
        return RowCompleteness::Empty;
    // A name day needs no date, so it never counts as missing one, while a type text that is no
    // kind name counts as a dated kind. Example: a birthday with a date but no name gives noDate
    // false and noName true, so Incomplete. A name day with only a name gives false and false, so
    // Complete.
    const bool noDate = row.Date.isEmpty() && KindOfTypeCell(row.Type) != akNameDay;
    const bool noName = row.Name.isEmpty();
    // Exactly one missing part makes a row incomplete; the blank last row (both missing)
    // may be left.
    return noDate != noName ? RowCompleteness::Incomplete : RowCompleteness::Complete;
}

bool RowIsStored(const TEntryRow& row)
{
    return !row.Date.isEmpty() || (KindOfTypeCell(row.Type) == akNameDay && !row.Name.isEmpty());
}

TEntryRow EntryToRow(const TAnniversary& entry, const Regional& regional)
{
    TEntryRow row;
    // Name days keep an empty date cell and no remembered day.
    if (entry.Kind != akNameDay)
        SetDateCell(row, regional, entry.Date);
    row.Type = KindName(entry.Kind);
    row.Name = entry.Name;
    row.Flag = entry.Personal ? PrivateFlag() : PublicFlag();
    return row;
}

TAnniversary RowToEntry(const TEntryRow& row, const Regional& regional)
{
    TAnniversary e;
    // A row always carries a kind name once typed into; a new row's kind is a birthday.
    e.Kind = KindOfTypeCell(row.Type).value_or(akBirthday);
    // A name day's date cell is never parsed, so its empty text does not throw.
    e.Date = e.Kind == akNameDay ? 0 : TextToDate(regional, row.Date);
    e.Name = row.Name;
    e.Personal = row.Flag == PrivateFlag();
    return e;
}

RowComparer::RowComparer(const Regional& regional, const QLocale& locale)
    : FRegional(regional)
    , FCollator(locale)
{
    // Case-sensitive collation keeps names that differ only in case from comparing equal, so the
    // name step can still tell them apart.
    FCollator.setCaseSensitivity(Qt::CaseSensitive);
}

RowComparer::Key RowComparer::key(const TEntryRow& row) const
{
    Key k;
    const auto kind = KindOfTypeCell(row.Type);
    // Name days and type texts that are no kind name share key 4, after the four dated kinds.
    k.kind = kind && *kind != akNameDay ? static_cast<int>(*kind) : 4;
    if (k.kind != 4) {
        // A row that is sorted has passed the leave checks; a date cell that still is no
        // date sorts as a name day does rather than failing the sort.
        const QDate d = FRegional.parseShortDate(row.Date);
        if (d.isValid()) {
            // Multiplying by 31 keeps the order strictly by month, then day: 31 January gives 62
            // and 1 February gives 63. A date cell that fails to parse keeps 0 and 0, like a name
            // day.
            k.monthDay = d.month() * 31 + d.day();
            k.year = d.year();
        }
    }
    k.name = row.Name;
    return k;
}

int RowComparer::compare(const Key& r, const Key& k, int column) const
{
    // The year only breaks ties between equal month and day, so 5 May 1990 sorts before 5 May 2000
    // but after 4 May 2010.
    const int dateDiff = r.monthDay == k.monthDay ? r.year - k.year : r.monthDay - k.monthDay;
    const int kindDiff = r.kind - k.kind;
    auto nameDiff = [&] {
        const int c = FCollator.compare(r.name, k.name);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    // Column 0 orders by date, name, kind; column 1 by kind, date, name; any other column by name,
    // date, kind.
    switch (column) {
    case 0:
        if (dateDiff != 0)
            return dateDiff;
        if (const int n = nameDiff())
            return n;
        return kindDiff;
    case 1:
        if (kindDiff != 0)
            return kindDiff;
        if (dateDiff != 0)
            return dateDiff;
        return nameDiff();
    default:
        if (const int n = nameDiff())
            return n;
        if (dateDiff != 0)
            return dateDiff;
        return kindDiff;
    }
}
