#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class NameDayCalendar;
class Regional;

// Today's summary for the tray: the tooltip and the balloon. The tooltip carries the
// date, the name day and the holidays; the balloon adds today's anniversary lines.
// Lines are separated by CR LF.
struct TraySummary {
    QString header;      // "Dnes je středa 5. 3. 2025": the balloon's title
    QString body;        // name day and holiday lines (the tooltip's second part)
    QString balloonBody; // body followed by today's anniversary lines: the balloon's text
    bool active = false; // a watched name day or an anniversary today: the icon animates

    // The tooltip: the header, then the body when there is one.
    QString hint() const { return body.isEmpty() ? header : header + QStringLiteral("\r\n") + body; }
    // What decides whether a new balloon is due: title and text joined directly.
    QString balloonKey() const { return header + balloonBody; }
};

// "Dnes je " + the weekday, then day, month and four-digit year, each separator
// followed by a space.
QString TrayHeader(const Regional& regional, QDate today);

// watchedNames and dayEntries are the occurrence engine's lists of today's pass.
TraySummary BuildTraySummary(const NameDayCalendar& calendar, const Regional& regional, QDate today,
                             const QStringList& watchedNames, const QStringList& dayEntries);
