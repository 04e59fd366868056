#pragma once
#include "calendar/CalendarTable.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <array>
#include <memory>

struct NameDay {
    QString names; // the row's names as stored, possibly empty
    bool watched = false; // one of the names belongs to a watched person
};

namespace NameDayCalendarTexts {
// The panel's line of a name day, before the names.
inline const QString kCzechNameDay = QStringLiteral("Svátek má ");
inline const QString kSlovakNameDay = QStringLiteral("Meniny má ");
inline const QString kNoRow = QStringLiteral("Nebyl nalezen svátek k datu %d.%d.%d");
// A calendar or table the build left out of the program.
inline const QString kNoResource = QStringLiteral("Zdroj %s nebyl nalezen");
} // namespace NameDayCalendarTexts

// The active name-day calendar (Czech or Slovak), loaded from the program's resources.
class NameDayCalendar {
public:
    enum : std::uint8_t { Czech = 0, Slovak = 1 };

    std::uint8_t calendar() const { return FCalendar; }
    // Selects the calendar for the next LoadCalendar.
    void setCalendar(std::uint8_t calendar) { FCalendar = calendar == Slovak ? Slovak : Czech; }

    // Fills the table from the resource of the selected calendar.
    void LoadCalendar();
    // Fills the table from a stream of the resource format; a malformed stream raises
    // the reader's error, the rows read until then stay.
    void LoadCalendarFrom(QByteArrayView bytes);
    bool isLoaded() const { return FSvatky != nullptr; }
    const TSvatky& rows() const;

    // The first row whose key is the date's month and day, or nullptr.
    const TSvatek* FindRow(QDate date) const;

    // Raises "Nebyl nalezen svátek k datu %d.%d.%d" when no row has the date's key.
    // For a long list of watched names the words of the names are gathered once and
    // kept while the same list is asked about again; one calendar object is therefore
    // not for two threads at once.
    NameDay GetNameDay(QDate date, const QStringList& watchedNames) const;
    // The panel's line of a name day: "Svátek má " (Czech) or "Meniny má " (Slovak) and the names.
    QString NameDayText(const QString& names) const;
    // The typed text, in composed form (NFC), with the best-matching calendar name
    // written as the calendar writes it; empty when no name of the calendar occurs in it.
    QString FindFirstName(const QString& typed) const;

    // Whole-word match, ignoring case; both texts are compared in composed form, so
    // accents written as separate combining characters match.
    static bool ContainsWord(QStringView part, QStringView person);
    static QString FoldName(const QString& text);
    static QString Capitalise(const QString& text);

    static QString resourceName(std::uint8_t calendar);

private:
    void rebuildIndex();

    struct Part {
        QString text;
        QString folded;
    };

    std::unique_ptr<TSvatky> FSvatky;
    std::uint8_t FCalendar = Czech;
    // Row of each date key (first match), -1 where none: lookups need no scan.
    std::array<std::int16_t, 13 * 256> FRowOfKey {};
    // Name parts of each row, split and folded once per load (at most three per row).
    std::array<std::array<Part, 3>, kCalendarRows> FParts;
    // The words of the last long list of watched names, composed and in capitals: a name
    // day's one-word names are looked up there instead of searched for in every name.
    // The list is kept, and so shares its data: a list changed since is another list.
    mutable QStringList FWordsOf;
    mutable QSet<QString> FWatchedWords;
    const QSet<QString>& watchedWords(const QStringList& watchedNames) const;
};
