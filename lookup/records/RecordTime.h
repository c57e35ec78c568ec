#pragma once

// Registry dates and times in one form: "YYYY-MM-DDTHH:MM:SSZ" in UTC when the text gives a time
// of day, "YYYY-MM-DD" when it gives a date only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CivilDate.h"

// The order of day, month and year in all-numeric dates whose year comes last ("15.01.2025",
// "01/15/2025"). A date whose year comes first ("2025/01/15", "2025. 01. 15.") and one with a
// month name ("15-Jan-2025", "January 15, 2025") is read the same whatever the order.
enum class DateOrder { YearMonthDay, DayMonthYear, MonthDayYear };

// What a time of day whose zone the text does not state gives: the instant read as UTC, or only
// its calendar date (the registry's local date, never shifted).
enum class Unzoned { AsUtc, KeepDate };

// What a date text says, before it is written in one form.
struct TimeReading {
    CivilDate date;                  // as written
    std::optional<int> secondOfDay;  // the time of day as written, when there is one
    std::optional<int> zoneMinutes;  // east of UTC, when the text states a zone
};

// Reads RFC 3339 (fractions and offsets included), "2025-01-15 10:20:30", "20250115 10:20:30",
// "15-Jan-2025", "2025.01.15 10:20:30", "4.7.2020", "15.01.2025", "12/18/2001" (month first by
// the order), "2025. 01. 15.", "2026/04/01 01:03:07 (JST)", "30th April 2003 at 00:00:00.000",
// "31 May 1999", "Wed Jan 15 10:20:30 GMT 2025" and the like. The zone may be Z, UTC, GMT, an
// offset (+09:00, -0500, +09, UTC+8, GMT+0:00) or a zone name registries print (JST, KST, CET,
// CEST, EST, EDT, ...), bare or in parentheses; a parenthesis restating the format
// ("2012-05-14 (YYYY-MM-DD)") is no zone. nullopt when the text is no date: an impossible day or
// time, words after it, an unknown zone name, or a day-month order the text leaves open (year
// last, YearMonthDay given, neither number above 12).
std::optional<TimeReading> ReadRecordTime(std::string_view text, DateOrder order = DateOrder::YearMonthDay);

// ReadRecordTime's reading in the one form; "" when the text is no date. A date-only value stays
// its calendar date whatever zone follows it; a time with a stated zone is converted to UTC; a
// time with none is taken as UTC or, with KeepDate, gives its date only.
std::string NormalizedTime(std::string_view text, DateOrder order = DateOrder::YearMonthDay,
                           Unzoned unzoned = Unzoned::AsUtc);

// Whether a date's value says there is no date rather than being an unreadable one: empty, "-",
// "n/a", "none", "never", "not defined", or a bound such as "before 1 January 1996" (.ch names
// older than the registry's records).
bool SaysNoDate(std::string_view text);

std::string DateText(const CivilDate& date);  // "YYYY-MM-DD"

// Seconds since 1970 of NormalizedTime's form: "YYYY-MM-DD" (its midnight, UTC) or
// "YYYY-MM-DDTHH:MM:SSZ"; nullopt for anything else.
std::optional<std::int64_t> SecondsSinceEpoch(std::string_view normalized);
