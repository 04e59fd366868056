#pragma once
#include "data/OccurrenceEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class NameDayCalendar;

// The text the user searches for, and the test of one day's text against it. Case is
// ignored (both sides are upper-cased character by character, as the code page's
// upper-casing does, so "č" becomes "Č" and never "C"); accents are not folded, so
// "jiri" does not find "Jiří". Texts are compared in composed form: an accent typed
// as a separate combining character still finds the stored letter.
class SearchText {
public:
    SearchText(const QString& typed, bool wholeWord);

    // With whole words only the first occurrence is judged: it passes when no letter
    // stands just before or just after it.
    bool Matches(const QString& text) const;

    const QString& needle() const { return FNeedle; }
    bool wholeWord() const { return FWholeWord; }

    // Upper case of every character on its own: the text keeps its length ("ß" stays).
    static QString Upper(const QString& text);

private:
    QString FNeedle;
    bool FWholeWord;
    // The upper case of the text being tested, kept so a search allocates it once.
    mutable QString FUpper;
};

struct SearchRequest {
    QString text; // as typed
    bool wholeWord = false;
    bool down = true; // forward in time
    QDate from; // the displayed day: the walk starts with the day after (or before) it
};

// One search through the days: day by day from the day next to `from`, until a day's
// name day, short holiday text or anniversary lines contain the text. After 3653 days
// (ten years) without a hit it asks once whether to go on; the walk ends at the first
// and the last day of the calendar (1 January 0001, 31 December 9999) as "not found".
class AnniversarySearch {
public:
    static constexpr int kTenYears = 3653;

    // The anniversary lines of a day as the day panel shows them; the direction tells
    // the engine which way the walk goes, so a backward walk reloads as seldom as a
    // forward one.
    using DayEntries = std::function<const QStringList&(QDate day, WalkDirection direction)>;

    AnniversarySearch(const NameDayCalendar& calendar, DayEntries dayEntries, SearchRequest request);

    // Before each day is examined (the progress window shows the month and lets
    // messages through).
    std::function<void(QDate day)> beforeDay;
    // After ten years without a hit: true goes on (without asking again), false stops.
    // Unset: the search stops there.
    std::function<bool()> continueAfterTenYears;
    // Asked after each examined day; true stops the search (Storno).
    std::function<bool()> stopRequested;

    struct Result {
        std::optional<QDate> found;
        int examined = 0; // days examined
        bool endOfCalendar = false; // stopped at the first or the last day
        bool tenYearsAsked = false;
    };
    Result Run();

    // The test of one day: its name day and short holiday text, then its lines.
    bool Examine(QDate day);

    // The text of the day's name day and holidays the search reads.
    static QString DayText(const NameDayCalendar& calendar, QDate day);

private:
    const NameDayCalendar& FCalendar;
    DayEntries FDayEntries;
    SearchRequest FRequest;
    SearchText FText;
};
