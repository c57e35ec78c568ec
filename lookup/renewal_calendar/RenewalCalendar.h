#pragma once

// The renewal dates of names as an iCalendar file (RFC 5545) that a calendar imports: one
// all-day event a name on its expiry date, the registrar in its description, and an alarm some
// days before. Each event's UID is made from the name alone, so that importing a later file
// again updates the events instead of adding a second one for each name.

#include <cstdint>
#include <string>
#include <vector>

struct RenewalDate {
    std::string name;       // ASCII form
    std::string expires;    // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SSZ", UTC
    std::string registrar;  // may be empty
};

struct CalendarSettings {
    int alarmDays = 7;       // the alarm this many days before the expiry date
    std::int64_t now = 0;    // seconds since 1970, UTC: each event's DTSTAMP
    std::string productId;   // PRODID: "-//Tovrel//tovrel-whois-query 1.0//EN"
};

// The whole file, lines ending in CR LF and folded at 75 octets. A date that cannot be read is
// left out.
std::string RenewalCalendar(const std::vector<RenewalDate>& dates, const CalendarSettings& settings);

// The UID of a name's renewal event: "renewal-NAME@tovrel-whois" with NAME in lower case.
std::string RenewalUid(const std::string& name);
