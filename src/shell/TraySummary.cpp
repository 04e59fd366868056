/*
 * Builds the tray's texts for one day: a header with the weekday and the date in the regional
 * format, a body with the name day and the holiday, and from these the tooltip and the balloon
 * text, which adds the day's entries.
 */
#include "shell/TraySummary.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Regional.h"

namespace {
// Puts "\r\n" only between lines, so an empty text takes its first line without a leading break.
void appendLine(QString& text, const QString& line)
{
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    text += line;
}
} // namespace

TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
                             const QStringList& watchedNames, const QStringList& dayEntries)
{
    TraySummary s;
    const NameDay nameDay = calendar.GetNameDay(today, watchedNames);
    s.active = nameDay.watched || !dayEntries.isEmpty();
    // "dddd d/ m/ yyyy": the separator of the regional settings, a space after it.
    const QString sep = QString(regional.dateSeparator()) + u' ';
    // rightJustified pads short years to four digits, so year 25 reads "0025".
    s.header = QStringLiteral("Dnes je ") + regional.longDayName(today.dayOfWeek()) + u' '
        + QString::number(today.day()) + sep + QString::number(today.month()) + sep
        + QString::number(today.year()).rightJustified(4, u'0');
    if (!nameDay.names.isEmpty())
        s.body = (calendar.calendar() == NameDayCalendar::Slovak ? QStringLiteral("Meniny má ")
                                                                 : QStringLiteral("Svátek má "))
            + nameDay.names;
    // The holiday follows the name day on a line of its own; with no name day it becomes the
    // body's first line.
    const DayType holiday = GetDayType(calendar, today, false);
    if (!holiday.text.isEmpty())
        appendLine(s.body, holiday.text);
    s.hint = s.header;
    if (!s.body.isEmpty())
        s.hint += QStringLiteral("\r\n") + s.body;
    s.balloonBody = s.body;
    for (const QString& line : dayEntries)
        appendLine(s.balloonBody, line);
    return s;
}
