#pragma once

// Days of the proleptic Gregorian calendar and their count from 1970-01-01 (Howard Hinnant's
// algorithms), the one calendar that dates are read, compared and stepped by.

#include <cstdint>

struct CivilDate {
    int year = 0, month = 0, day = 0;
};

constexpr bool IsLeapYear(int year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month 1 to 12.
constexpr int DaysInMonth(int year, int month) noexcept {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A month that exists and a day within it (any year).
constexpr bool IsCivilDate(const CivilDate& date) noexcept {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

constexpr std::int64_t DaysFromCivil(const CivilDate& date) noexcept {
    const int y = date.year - (date.month <= 2);
    const int m = date.month, d = date.day;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = int(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = int(yoe + era * 400 + (date.month <= 2));
    return date;
}

// The day (from 1970-01-01) a second since 1970 falls on, before 1970 too.
constexpr std::int64_t DayOfSecond(std::int64_t seconds) noexcept {
    return seconds / 86400 - (seconds % 86400 < 0);
}
