#pragma once
#include <QDate>
#include <QString>

class NameDayCalendar;
class HolidayYears;

struct DayType {
    QString text; // lines separated by CR LF; empty on an ordinary weekday
    bool dayOff = false; // public holiday, Easter holiday or Sunday
};

// Holidays, significant days and movable feasts of the active calendar, by the law of the
// date's year (HolidayYears): a row of that table replaces the fixed text of its day and
// decides the day off. shortForm leaves out the closing weekend lines, as lists show
// them. Raises
// "Nebyl nalezen typ dne %d.%d.%d" when the calendar has no row for the date.
DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm);
// The same with a given table of the law by year in place of the compiled-in one.
DayType GetDayType(const NameDayCalendar& calendar, QDate date, bool shortForm, const HolidayYears& law);

// Easter Sunday of the date's year, by the anonymous Gregorian algorithm.
QDate EasterSunday(int year);
bool IsEasterSunday(QDate date);
// The second Sunday of May.
bool IsMothersDay(QDate date);
