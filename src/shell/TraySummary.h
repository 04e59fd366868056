#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class NameDayCalendar;
class Regional;

// Today's summary as the tray shows it: the tooltip carries date, name day and holiday;
// the balloon adds today's anniversary lines.
struct TraySummary {
    QString header;      // "Dnes je středa 5. 3. 2025"
    QString body;        // name day and holiday, "\r\n" between lines
    QString hint;        // header + "\r\n" + body (body may be empty)
    QString balloonBody; // body followed by the anniversary lines
    bool active = false; // a watched name day or an anniversary today
};

TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
                             const QStringList& watchedNames, const QStringList& dayEntries);
