#include "RenewalCalendar.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "AsciiCase.h"
#include "CivilDate.h"

namespace {

// TEXT values (RFC 5545 3.3.11): backslash, semicolon and comma escaped, a line break as \n.
std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // Other controls may not stand in TEXT.
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// One content line, folded (3.1): no line longer than 75 octets, each continuation starting with
// a space, never inside a UTF-8 character.
void AddLine(std::string& out, const std::string& line) {
    constexpr std::size_t Most = 75;
    std::size_t start = 0;
    std::size_t room = Most;
    while (line.size() - start > room) {
        std::size_t end = start + room;
        while (end > start && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        out.append(line, start, end - start);
        out += "\r\n ";
        start = end;
        room = Most - 1;  // the space before
    }
    out.append(line, start, std::string::npos);
    out += "\r\n";
}

// The date of "YYYY-MM-DD..." when it is one.
std::optional<CivilDate> DateOf(const std::string& text) {
    int year = 0, month = 0, day = 0;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    day = std::stoi(text.substr(8, 2));
    const CivilDate date{year, month, day};
    if (!IsCivilDate(date)) return std::nullopt;  // 2027-02-30 and the like
    return date;
}

std::string DateValue(const CivilDate& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

CivilDate NextDay(const CivilDate& date) { return CivilFromDays(DaysFromCivil(date) + 1); }

std::string StampValue(std::int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

std::string RenewalUid(const std::string& name) { return "renewal-" + AsciiLowered(name) + "@tovrel-whois"; }

std::string RenewalCalendar(const std::vector<RenewalDate>& dates, const CalendarSettings& settings) {
    std::string out;
    AddLine(out, "BEGIN:VCALENDAR");
    AddLine(out, "VERSION:2.0");
    AddLine(out, "PRODID:" + EscapedText(settings.productId));
    AddLine(out, "CALSCALE:GREGORIAN");
    AddLine(out, "METHOD:PUBLISH");
    const std::string stamp = StampValue(settings.now);
    const std::string days = std::to_string(settings.alarmDays);
    for (const RenewalDate& renewal : dates) {
        const std::optional<CivilDate> date = DateOf(renewal.expires);
        if (!date) continue;
        const std::string name = EscapedText(renewal.name);
        AddLine(out, "BEGIN:VEVENT");
        AddLine(out, "UID:" + EscapedText(RenewalUid(renewal.name)));
        AddLine(out, "DTSTAMP:" + stamp);
        AddLine(out, "DTSTART;VALUE=DATE:" + DateValue(*date));
        AddLine(out, "DTEND;VALUE=DATE:" + DateValue(NextDay(*date)));
        AddLine(out, "SUMMARY:" + name + " expires");
        AddLine(out, "DESCRIPTION:" +
                         EscapedText("The registration of " + renewal.name + " expires " + renewal.expires +
                                     ".\nRegistrar: " + (renewal.registrar.empty() ? "(not known)" : renewal.registrar)));
        AddLine(out, "TRANSP:TRANSPARENT");
        AddLine(out, "BEGIN:VALARM");
        AddLine(out, "ACTION:DISPLAY");
        AddLine(out, "DESCRIPTION:" + name + " expires in " + days + (settings.alarmDays == 1 ? " day" : " days"));
        AddLine(out, "TRIGGER:" + (settings.alarmDays == 0 ? std::string("PT0S") : "-P" + days + "D"));
        AddLine(out, "END:VALARM");
        AddLine(out, "END:VEVENT");
    }
    AddLine(out, "END:VCALENDAR");
    return out;
}
