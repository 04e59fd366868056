#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class NameDayCalendar;
class Regional;

#include <functional>

namespace TraySummaryTexts {
inline const QString kToday = QStringLiteral("Dnes je ");
// How far a day ahead is, before the line of each of its entries ("Zítra: Jan [50.]").
struct Ahead {
    QString tomorrow, dayAfterTomorrow, inFewDays, inWeek, inTwoWeeks, inThreeWeeks, inDays;
};
inline const Ahead kCzechAhead { QStringLiteral("Zítra"), QStringLiteral("Pozítří"), QStringLiteral("Za %d dny"),
    QStringLiteral("Za týden"), QStringLiteral("Za dva týdny"), QStringLiteral("Za tři týdny"),
    QStringLiteral("Za %d dní") };
inline const Ahead kSlovakAhead { QStringLiteral("Zajtra"), QStringLiteral("Pozajtra"), QStringLiteral("Za %d dni"),
    QStringLiteral("Za týždeň"), QStringLiteral("Za dva týždne"), QStringLiteral("Za tri týždne"),
    QStringLiteral("Za %d dní") };
inline const QString kAheadLine = QStringLiteral("%s: %s");
} // namespace TraySummaryTexts

// The entries of one of the next days: how many days after today, and their lines.
struct AheadDay {
    int days = 0;
    QStringList lines;
};

// Today's summary for the tray: the tooltip carries the date, the name day and the
// holidays; the balloon adds today's anniversary lines. Lines are separated by CR LF.
struct TraySummary {
    QString header; // "Dnes je středa 5. 3. 2025": the balloon's title
    QString body; // name day and holiday lines
    QString hint; // the tooltip: header, then "\r\n" and body when there is one
    QString balloonBody; // body followed by today's anniversary lines: the balloon's text
    bool active = false; // a watched name day or an anniversary today: the icon animates
};

// "Dnes je " + the weekday, then day, month and four-digit year, each separator
// followed by a space.
QString TrayHeader(const Regional& regional, QDate today);

// "Zítra", "Za 3 dny", "Za týden", ... for a day `days` (1 or more) after today; Slovak
// with the Slovak calendar.
QString AheadPhrase(int days, bool slovak);

// The next `days` days with entries, nearest first: `dayLines` gives the lines of a day.
QList<AheadDay> CollectAheadDays(QDate today, int days, const std::function<QStringList(QDate)>& dayLines);

// watchedNames and dayEntries are the occurrence engine's lists of today's pass; `ahead`
// the days after today with entries, whose lines end both the tooltip and the balloon,
// each after its distance ("Zítra: Jan Novák [50.]"). A new balloon is due when header +
// balloonBody differs from the last one shown.
TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
    const QStringList& watchedNames, const QStringList& dayEntries, const QList<AheadDay>& ahead = {});
