#include "panel/TraySummary.h"
#include "calendar/Holidays.h"
#include "calendar/NameDayCalendar.h"
#include "platform/Regional.h"

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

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
    return TraySummaryTexts::kToday + regional.longDayName(today.dayOfWeek()) + u' ' + QString::number(today.day())
        + separator + QString::number(today.month()) + separator
        + QString::number(today.year()).rightJustified(4, u'0');
}

TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
    const QStringList& watchedNames, const QStringList& dayEntries)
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
    s.hint = s.body.isEmpty() ? s.header : s.header + kLineBreak + s.body;
    s.balloonBody = s.body;
    for (const QString& line : dayEntries)
        appendLine(s.balloonBody, line);
    return s;
}
