#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class NameDayCalendar;
class Regional;

namespace TraySummaryTexts {
inline const QString kToday = QStringLiteral("Dnes je ");
} // namespace TraySummaryTexts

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

// watchedNames and dayEntries are the occurrence engine's lists of today's pass. A new
// balloon is due when header + balloonBody differs from the last one shown.
TraySummary BuildTraySummary(QDate today, const Regional& regional, const NameDayCalendar& calendar,
    const QStringList& watchedNames, const QStringList& dayEntries);
