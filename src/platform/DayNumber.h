#pragma once
#include <QDate>
#include <cstdint>

// Stored dates are day numbers counted from 30 December 1899 (1 January 1900 = 2).
// This is the only place that converts between them and QDate.
namespace DayNumber {
constexpr std::int64_t kJulianDayOfZero = 2415019; // 30 December 1899
constexpr std::int64_t kMin = -693593; // 1 January 0001
constexpr std::int64_t kMax = 2958465; // 31 December 9999

inline std::int64_t fromDate(QDate d)
{
    return d.toJulianDay() - kJulianDayOfZero;
}
// An invalid QDate for numbers outside 0001-01-01 .. 9999-12-31.
inline QDate toDate(std::int64_t n)
{
    if (n < kMin || n > kMax)
        return {};
    return QDate::fromJulianDay(n + kJulianDayOfZero);
}
inline bool inRange(QDate d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}
} // namespace DayNumber
