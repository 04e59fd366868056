/*
 * Builds today's tray texts: TrayHeader formats the date heading, AheadPhrase names a distance in
 * days, CollectAheadDays gathers the coming days that have lines, and BuildTraySummary joins these
 * with the name day and holiday into the tooltip and balloon texts. Parts are joined with CR LF,
 * and a break is put only between parts, never before the first.
 */
#include "panel/TraySummary.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Error.h"
#include "platform/Regional.h"

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

// A break goes in only when text already holds something, so the result never starts with CR LF;
// an empty line after existing text still adds a break.
void appendLine(QString& text, const QString& line)
{
    if (!text.isEmpty())
        text += kLineBreak;
    text += line;
}
} // namespace

QString TrayHeader(const Regional& regional, QDate today)
{
    const QString separator = QString(regional.dateSeparator()) + u' ';
    // The year is padded to four digits, so year 987 reads "0987".
    return TraySummaryTexts::kToday + regional.longDayName(today.dayOfWeek()) + u' ' + QString::number(today.day())
        + separator + QString::number(today.month()) + separator
        + QString::number(today.year()).rightJustified(4, u'0');
}

QString AheadPhrase(int days, bool slovak)
{
    const TraySummaryTexts::Ahead& a = slovak ? TraySummaryTexts::kSlovakAhead : TraySummaryTexts::kCzechAhead;
    // Distances without a case, such as 5, 6 or 30, fall to inDays: 3 gives "Za 3 dny", 5 gives
    // "Za 5 dní" with the Czech texts.
    switch (days) {
    case 1:
        return a.tomorrow;
    case 2:
        return a.dayAfterTomorrow;
    case 3:
    case 4:
        return formatMessage(a.inFewDays, { QString::number(days) });
    case 7:
        return a.inWeek;
    case 14:
        return a.inTwoWeeks;
    case 21:
        return a.inThreeWeeks;
    default:
        return formatMessage(a.inDays, { QString::number(days) });
    }
}

QList<AheadDay> CollectAheadDays(QDate today, int days, const std::function<QStringList(QDate)>& dayLines)
{
    QList<AheadDay> ahead;
    // Counting starts at 1, so today is never collected; days whose lines are empty are dropped,
    // and the rest stay nearest first.
    for (int d = 1; d <= days; ++d) {
        QStringList lines = dayLines(today.addDays(d));
        if (!lines.isEmpty())
            ahead.append({ d, std::move(lines) });
    }
    return ahead;
}

TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
    const QStringList& watchedNames, const QStringList& dayEntries, const QList<AheadDay>& ahead)
{
    TraySummary s;
    const NameDay nameDay = calendar.GetNameDay(today, watchedNames);
    s.active = nameDay.watched || !dayEntries.isEmpty();
    s.header = TrayHeader(regional, today);
    if (!nameDay.names.isEmpty())
        s.body = calendar.NameDayText(nameDay.names);
    const DayType holiday = GetDayType(calendar, today, false);
    if (!holiday.text.isEmpty())
        appendLine(s.body, holiday.text);
    // The hint is fixed before today's entries are added to the balloon, so the tooltip never
    // shows them; ahead lines below go into both texts.
    s.hint = s.body.isEmpty() ? s.header : s.header + kLineBreak + s.body;
    s.balloonBody = s.body;
    for (const QString& line : dayEntries)
        appendLine(s.balloonBody, line);
    const bool slovak = calendar.calendar() == NameDayCalendar::Slovak;
    for (const AheadDay& day : ahead) {
        const QString phrase = AheadPhrase(day.days, slovak);
        for (const QString& line : day.lines) {
            const QString text = formatMessage(TraySummaryTexts::kAheadLine, { phrase, line });
            appendLine(s.hint, text);
            appendLine(s.balloonBody, text);
        }
    }
    return s;
}
