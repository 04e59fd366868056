#pragma once
#include "calendar/NameDayCalendar.h"

#include <cstdint>

// The Czech or the Slovak name-day calendar as the program loads it from its resources.
inline NameDayCalendar loadedCalendar(std::uint8_t which = NameDayCalendar::Czech)
{
    NameDayCalendar calendar;
    calendar.setCalendar(which);
    calendar.LoadCalendar();
    return calendar;
}
