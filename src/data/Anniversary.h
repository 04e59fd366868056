#pragma once
#include "data/AnniversaryKind.h"
#include "platform/Regional.h"

#include <QCollator>
#include <QString>
#include <cstdint>
#include <optional>

class NameDayCalendar;

// One entry of the user's own calendar data.
struct TAnniversary {
    std::int32_t Date = 0; // day number from 30 December 1899; 0 (meaningless) for a name day
    TAnniversaryKind Kind = akBirthday;
    QString Name;
    bool Personal = false; // never stored in a record: the file it lives in says it

    friend bool operator==(const TAnniversary&, const TAnniversary&) = default;
};

// An entry as a row of the overview's list: four text cells.
struct TEntryRow {
    QString Date; // short date text, empty for a name day
    QString Type; // a kind name
    QString Name;
    QString Flag; // "PRIVATE" or "PUBLIC"

    // The day number Date was written from, valid while Date is still that very text
    // (the same shared buffer): saving a list as it was loaded parses no date text.
    // An edited cell is a new text, so it is read again.
    QString FDateSource {};
    std::int32_t FDateDay = 0;

    bool isBlank() const { return Date.isEmpty() && Type.isEmpty() && Name.isEmpty() && Flag.isEmpty(); }
    std::optional<std::int32_t> knownDay() const
    {
        if (!Date.isEmpty() && Date.constData() == FDateSource.constData())
            return FDateDay;
        return std::nullopt;
    }
    friend bool operator==(const TEntryRow& a, const TEntryRow& b)
    {
        return a.Date == b.Date && a.Type == b.Type && a.Name == b.Name && a.Flag == b.Flag;
    }
};

const QString& PrivateFlag(); // "PRIVATE"
const QString& PublicFlag(); // "PUBLIC"

namespace AnniversaryTexts {
// Message of a date cell that is no date.
inline const QString kInvalidDateMessage = QStringLiteral("'%s' není platné datum");
// Message of a name the calendar does not know.
inline const QString kNameNotFound = QStringLiteral("Jméno '%s' nebylo nalezeno v seznamu křestních jmen.");
} // namespace AnniversaryTexts

// A stored day number in the locale's short date format; empty when it is no date
// between 1 January 0001 and 31 December 9999.
QString DateToText(const Regional& regional, std::int32_t day);
// The day number of a short date text, or nothing when it is no valid date.
std::optional<std::int32_t> TryTextToDate(const Regional& regional, const QString& text);
// As above, failing with "'%s' není platné datum".
std::int32_t TextToDate(const Regional& regional, const QString& text);
// Writes the day into the row's date cell and remembers the day it stands for.
void SetDateCell(TEntryRow& row, const Regional& regional, std::int32_t day);
// The day of the row's date cell: the remembered one, or the text read (which raises
// "'%s' není platné datum" when it is no date).
std::int32_t DateCellDay(const TEntryRow& row, const Regional& regional);

// The name check applies to birthdays and name days only.
constexpr bool NameCheckApplies(TAnniversaryKind kind)
{
    return kind == akBirthday || kind == akNameDay;
}
// The text with the recognised first name spelled as the calendar spells it; empty when
// the calendar knows no name in it (the overview then asks the user).
QString CheckName(const NameDayCalendar& calendar, const QString& name);
// The information message shown when the name check finds nothing.
QString NameNotFoundMessage(const QString& name);

enum class RowCompleteness { Empty, Incomplete, Complete };
// Judged when the cursor leaves a row; isLastRow: the row is the list's empty last row.
RowCompleteness Completeness(const TEntryRow& row, bool isLastRow);

// Whether a row is written to a data file or exported: it has a date text, or it is a
// name day with a name. (The flag test is the caller's.)
bool RowIsStored(const TEntryRow& row);

// Row <-> entry. RowToEntry reads the date cell (0 for a name day) and fails with the
// date message when it is no date; a type cell that is no kind name is a birthday,
// the kind a new row starts with.
TEntryRow EntryToRow(const TAnniversary& entry, const Regional& regional);
TAnniversary RowToEntry(const TEntryRow& row, const Regional& regional);

// The overview's sort order for a header column (0 "Datum", 1 "Typ", 2 "Jméno, výročí").
// Dates order by month, then day, then year; name days (date parts 0) come first.
class RowComparer {
public:
    struct Key {
        int kind = 4; // position among the first four kind names, 4 otherwise
        int monthDay = 0; // month * 31 + day
        int year = 0;
        QString name;
    };

    RowComparer(const Regional& regional, const QLocale& locale);
    Key key(const TEntryRow& row) const;
    // Negative, zero or positive: r sorts before, with or after k.
    int compare(const Key& r, const Key& k, int column) const;
    int compare(const TEntryRow& r, const TEntryRow& k, int column) const { return compare(key(r), key(k), column); }

private:
    const Regional& FRegional;
    QCollator FCollator;
};
