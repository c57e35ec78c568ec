#include "RecordTime.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "AsciiCase.h"

namespace {

struct ZoneName {
    std::string_view name;
    int minutes;  // east of UTC
};

// Zone abbreviations registries print; the North American ones as RFC 5322 defines them.
constexpr std::array<ZoneName, 40> kZones{{
    {"Z", 0},         {"UT", 0},        {"UTC", 0},       {"GMT", 0},      {"WET", 0},
    {"WEST", 60},     {"BST", 60},      {"CET", 60},      {"MET", 60},     {"CEST", 120},
    {"MEST", 120},    {"EET", 120},     {"EEST", 180},    {"MSK", 180},    {"MSD", 240},
    {"JST", 540},     {"KST", 540},     {"HKT", 480},     {"SGT", 480},    {"AWST", 480},
    {"ACST", 570},    {"ACDT", 630},    {"AEST", 600},    {"AEDT", 660},   {"NZST", 720},
    {"NZDT", 780},    {"EST", -300},    {"EDT", -240},    {"CST", -360},   {"CDT", -300},
    {"MST", -420},    {"MDT", -360},    {"PST", -480},    {"PDT", -420},   {"AKST", -540},
    {"AKDT", -480},   {"HST", -600},    {"BRT", -180},    {"ART", -180},   {"IST", 330},
}};

constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> kWeekdays{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A cursor over the text with the few token reads a date needs.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    void SkipSpaces() {
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    // A run of digits: its value and length (0 when none).
    std::pair<int, int> Number() {
        int value = 0, length = 0;
        while (!AtEnd() && IsDigit(s[i]) && length < 9) {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++length;
        }
        return {value, length};
    }
    std::string_view Word() {
        std::size_t start = i;
        while (!AtEnd() && IsAlpha(s[i])) ++i;
        return s.substr(start, i - start);
    }
};

// A month name or its first three letters ("Jan", "January", "SEPT" is not one).
std::optional<int> MonthNumber(std::string_view word) {
    if (word.size() < 3) return std::nullopt;
    static constexpr std::array<std::string_view, 12> full{
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    std::string lower;
    for (char c : word) lower += AsciiLower(c);
    for (int m = 0; m < 12; ++m) {
        if (lower == kMonths[m] || lower == full[m]) return m + 1;
    }
    return std::nullopt;
}

bool IsWeekday(std::string_view word) {
    if (word.size() < 3) return false;
    std::string lower;
    for (char c : word.substr(0, 3)) lower += AsciiLower(c);
    for (auto day : kWeekdays) {
        if (lower == day) return true;
    }
    return false;
}

using Date = CivilDate;
struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};

bool ValidDate(const Date& d) {
    return d.year >= 1000 && d.year <= 9999 && IsCivilDate(d);
}

// Separators between date parts: '-', '.', '/' with spaces after ("2025. 01. 15."), or spaces.
bool DateSeparator(Scanner& sc) {
    if (sc.Take('-') || sc.Take('.') || sc.Take('/')) {
        sc.SkipSpaces();
        return true;
    }
    std::size_t before = sc.i;
    sc.SkipSpaces();
    return sc.i > before;
}

// Three all-numeric parts with the year last: which is the day is the order's to say, unless
// one number cannot be a month.
std::optional<Date> YearLast(int a, int b, int year, DateOrder order) {
    bool dayFirst = order == DateOrder::DayMonthYear;
    if (order == DateOrder::YearMonthDay) {
        if (a > 12 && b <= 12) dayFirst = true;
        else if (b > 12 && a <= 12) dayFirst = false;
        else if (a != b) return std::nullopt;
        else dayFirst = true;
    }
    return dayFirst ? Date{year, b, a} : Date{year, a, b};
}

std::optional<Date> ReadDate(Scanner& sc, DateOrder order, std::optional<TimeOfDay>& asctimeTime,
                             std::optional<int>& asctimeZone);

// The letters after an ordinal day: "1st", "2nd", "3rd", "30th" (.gg).
void SkipOrdinal(Scanner& sc) {
    if (sc.s.size() < sc.i + 2) return;
    const char a = AsciiLower(sc.s[sc.i]), b = AsciiLower(sc.s[sc.i + 1]);
    const bool ordinal = (a == 's' && b == 't') || (a == 'n' && b == 'd') || (a == 'r' && b == 'd') ||
                         (a == 't' && b == 'h');
    if (ordinal && (sc.s.size() == sc.i + 2 || !IsAlpha(sc.s[sc.i + 2]))) sc.i += 2;
}

// A word standing between a date and its time: "30th April 2003 at 00:00:00.000".
void SkipAt(Scanner& sc) {
    Scanner probe = sc;
    std::string_view word = probe.Word();
    if (word.size() == 2 && AsciiLower(word[0]) == 'a' && AsciiLower(word[1]) == 't' && probe.Peek() == ' ') {
        probe.SkipSpaces();
        sc = probe;
    }
}

// A parenthesis restating the date's format rather than a zone: "2012-05-14 (YYYY-MM-DD)" (.tw).
bool SkipFormatNote(Scanner& sc) {
    Scanner probe = sc;
    if (!probe.Take('(')) return false;
    bool letters = false;
    while (!probe.AtEnd() && probe.Peek() != ')') {
        const char c = probe.Peek();
        if (std::string_view("YMDhHmsS").find(c) != std::string_view::npos) letters = true;
        else if (std::string_view("-./: ").find(c) == std::string_view::npos) return false;
        ++probe.i;
    }
    if (!letters || !probe.Take(')')) return false;
    sc = probe;
    return true;
}

std::optional<TimeOfDay> ReadTime(Scanner& sc) {
    Scanner save = sc;
    auto [h, hl] = sc.Number();
    if (hl < 1 || hl > 2 || !sc.Take(':')) {
        sc = save;
        return std::nullopt;
    }
    auto [mi, ml] = sc.Number();
    if (ml != 2) {
        sc = save;
        return std::nullopt;
    }
    TimeOfDay t{h, mi, 0};
    if (sc.Take(':')) {
        auto [se, sl] = sc.Number();
        if (sl != 2) {
            sc = save;
            return std::nullopt;
        }
        t.second = se;
        if (sc.Peek() == '.' || sc.Peek() == ',') {
            Scanner frac = sc;
            ++frac.i;
            if (IsDigit(frac.Peek())) {
                while (IsDigit(frac.Peek())) ++frac.i;
                sc = frac;
            }
        }
    }
    if (t.hour > 24 || t.minute > 59 || t.second > 60 || (t.hour == 24 && (t.minute || t.second))) {
        sc = save;
        return std::nullopt;
    }
    if (t.second == 60) t.second = 59;  // a leap second kept within its minute
    return t;
}

// An offset after a sign: "09:00", "0900", "09", "8" (UTC+8).
std::optional<int> ReadOffset(Scanner& sc) {
    int sign = 0;
    if (sc.Take('+')) sign = 1;
    else if (sc.Take('-')) sign = -1;
    else return std::nullopt;
    auto [h, hl] = sc.Number();
    int minutes = 0;
    if (hl == 4) {
        minutes = (h / 100) * 60 + h % 100;
        if (h % 100 > 59) return std::nullopt;
    } else if (hl == 1 || hl == 2) {
        minutes = h * 60;
        if (sc.Take(':')) {
            auto [m, ml] = sc.Number();
            if (ml != 2 || m > 59) return std::nullopt;
            minutes += m;
        }
    } else {
        return std::nullopt;
    }
    if (minutes > 14 * 60) return std::nullopt;
    return sign * minutes;
}

// A zone: Z, a name, an offset, a name with an offset ("UTC+8", "GMT+01:00"), maybe in
// parentheses. Returns nullopt with the scanner unmoved when none is there; sets unknown when a
// word stands there that is no zone.
std::optional<int> ReadZone(Scanner& sc, bool& unknown) {
    Scanner save = sc;
    bool paren = sc.Take('(');
    if (paren) sc.SkipSpaces();
    std::optional<int> zone;
    if (sc.Peek() == '+' || sc.Peek() == '-') {
        zone = ReadOffset(sc);
    } else if (IsAlpha(sc.Peek())) {
        std::string_view word = sc.Word();
        const std::string upper = AsciiUppered(word);
        for (const auto& z : kZones) {
            if (z.name == upper) zone = z.minutes;
        }
        if (!zone) {
            unknown = true;
            sc = save;
            return std::nullopt;
        }
        if ((upper == "UTC" || upper == "GMT") && (sc.Peek() == '+' || sc.Peek() == '-')) {
            auto offset = ReadOffset(sc);
            if (!offset) {
                unknown = true;
                sc = save;
                return std::nullopt;
            }
            zone = offset;
        }
    }
    if (!zone) {
        if (paren) unknown = true;
        sc = save;
        return std::nullopt;
    }
    if (paren) {
        sc.SkipSpaces();
        if (!sc.Take(')')) {
            unknown = true;
            sc = save;
            return std::nullopt;
        }
    }
    return zone;
}

std::optional<Date> ReadDate(Scanner& sc, DateOrder order, std::optional<TimeOfDay>& asctimeTime,
                             std::optional<int>& asctimeZone) {
    if (IsAlpha(sc.Peek())) {
        // "Jan 15 2025", "January 15, 2025", or asctime "Jan 15 10:20:30 [GMT] 2025".
        auto month = MonthNumber(sc.Word());
        if (!month || !DateSeparator(sc)) return std::nullopt;
        auto [day, dl] = sc.Number();
        if (dl < 1 || dl > 2) return std::nullopt;
        SkipOrdinal(sc);
        sc.Take(',');
        sc.SkipSpaces();
        Scanner atTime = sc;
        if (auto t = ReadTime(atTime)) {
            sc = atTime;
            sc.SkipSpaces();
            bool unknown = false;
            asctimeZone = ReadZone(sc, unknown);
            if (unknown) return std::nullopt;
            sc.SkipSpaces();
            asctimeTime = t;
        }
        auto [year, yl] = sc.Number();
        if (yl != 4) return std::nullopt;
        return Date{year, *month, day};
    }
    auto [a, al] = sc.Number();
    if (al == 8) return Date{a / 10000, a / 100 % 100, a % 100};  // 20250115
    if (al <= 2) SkipOrdinal(sc);
    if (al < 1 || al > 4 || !DateSeparator(sc)) return std::nullopt;
    if (IsAlpha(sc.Peek())) {
        // "15-Jan-2025", "15 January 2025", "2025-Jan-15".
        auto month = MonthNumber(sc.Word());
        if (!month || !DateSeparator(sc)) return std::nullopt;
        auto [c, cl] = sc.Number();
        if (al == 4 && cl >= 1 && cl <= 2) return Date{a, *month, c};
        if (al <= 2 && cl == 4) return Date{c, *month, a};
        return std::nullopt;
    }
    auto [b, bl] = sc.Number();
    if (bl < 1 || bl > 2) return std::nullopt;
    if (!DateSeparator(sc)) return std::nullopt;
    auto [c, cl] = sc.Number();
    if (al == 4 && cl >= 1 && cl <= 2) {
        if (sc.Peek() == '.') {  // "2025. 01. 15." ends with a dot
            Scanner after = sc;
            ++after.i;
            if (after.AtEnd() || after.Peek() == ' ') sc = after;
        }
        return Date{a, b, c};
    }
    if (al <= 2 && cl == 4) return YearLast(a, b, c, order);
    return std::nullopt;
}

}  // namespace

std::string DateText(const CivilDate& d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

std::optional<TimeReading> ReadRecordTime(std::string_view text, DateOrder order) {
    Scanner sc{text};
    sc.SkipSpaces();
    // A weekday name in front ("Wed, 15 Jan 2025 ..."), as mail-style dates write it.
    {
        Scanner probe = sc;
        if (IsWeekday(probe.Word())) {
            probe.Take(',');
            probe.SkipSpaces();
            sc = probe;
        }
    }
    std::optional<TimeOfDay> time;
    std::optional<int> zone;
    auto date = ReadDate(sc, order, time, zone);
    if (!date || !ValidDate(*date)) return std::nullopt;
    if (!time) {
        Scanner afterDate = sc;
        if (sc.Take('T') || sc.Take('t')) {
            time = ReadTime(sc);
            if (!time) return std::nullopt;
        } else {
            sc.SkipSpaces();
            sc.Take(',');
            sc.SkipSpaces();
            SkipAt(sc);
            time = ReadTime(sc);
            if (!time) sc = afterDate;
        }
        Scanner beforeZone = sc;
        sc.SkipSpaces();
        if (SkipFormatNote(sc)) {
            beforeZone = sc;
        } else {
            bool unknown = false;
            zone = ReadZone(sc, unknown);
            if (unknown) return std::nullopt;
            if (!zone) sc = beforeZone;
        }
    }
    sc.SkipSpaces();
    if (!sc.AtEnd()) return std::nullopt;
    TimeReading reading;
    reading.date = *date;
    if (time) reading.secondOfDay = time->hour * 3600 + time->minute * 60 + time->second;
    reading.zoneMinutes = zone;
    return reading;
}

std::string NormalizedTime(std::string_view text, DateOrder order, Unzoned unzoned) {
    const auto reading = ReadRecordTime(text, order);
    if (!reading) return "";
    // A date alone is a calendar day wherever it was written: never shifted across a zone.
    if (!reading->secondOfDay || (!reading->zoneMinutes && unzoned == Unzoned::KeepDate)) {
        return DateText(reading->date);
    }
    const std::int64_t seconds = DaysFromCivil(reading->date) * 86400 + *reading->secondOfDay -
                                 std::int64_t(reading->zoneMinutes.value_or(0)) * 60;
    const std::int64_t days = DayOfSecond(seconds);
    const int secondOfDay = int(seconds - days * 86400);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%sT%02d:%02d:%02dZ", DateText(CivilFromDays(days)).c_str(),
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return buffer;
}

bool SaysNoDate(std::string_view text) {
    std::string lower;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!lower.empty() && lower.back() != ' ') lower += ' ';
        } else {
            lower += AsciiLower(c);
        }
    }
    if (!lower.empty() && lower.back() == ' ') lower.pop_back();
    for (std::string_view none : {"", "-", "--", "n/a", "na", "none", "never", "not defined", "not set",
                                  "unknown", "0000-00-00", "0000-00-00 00:00:00"}) {
        if (lower == none) return true;
    }
    // "before 1 January 1996", "before Aug-1996": the registry's records start there; the day itself is unknown.
    if (lower.rfind("before ", 0) == 0) {
        return lower.find_first_of("0123456789") != std::string::npos;
    }
    return false;
}

std::optional<std::int64_t> SecondsSinceEpoch(std::string_view t) {
    auto number = [&](std::size_t at, std::size_t length) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (!IsDigit(t[i])) return -1;
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    const Date date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.year < 0 || date.month < 0 || date.day < 0 || !ValidDate(date)) return std::nullopt;
    std::int64_t seconds = DaysFromCivil(date) * 86400;
    if (t.size() == 10) return seconds;
    if (t.size() < 19 || t[10] != 'T' || t[13] != ':' || t[16] != ':' || (t.size() > 19 && t.substr(19) != "Z")) {
        return std::nullopt;
    }
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return seconds + hour * 3600 + minute * 60 + second;
}
