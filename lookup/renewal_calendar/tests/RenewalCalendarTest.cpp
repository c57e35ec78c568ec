// The renewal calendar read back by a small reader of RFC 5545 written here: lines, folding,
// escaping, the components and their properties.

#include "RenewalCalendar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Property {
    std::string name;
    std::map<std::string, std::string> parameters;
    std::string value;  // TEXT unescaped
};

struct Component {
    std::string name;
    std::vector<Property> properties;
    std::vector<Component> children;

    const Property* Find(const std::string& property) const {
        for (const Property& p : properties)
            if (p.name == property) return &p;
        return nullptr;
    }
    std::string Value(const std::string& property) const {
        const Property* p = Find(property);
        return p ? p->value : "(missing)";
    }
};

std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' || next == 'N' ? '\n' : next;
    }
    return out;
}

bool ValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Reads a whole file; every fault of the form fails the test that reads it.
Component Read(const std::string& file) {
    std::vector<std::string> physical;
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t end = file.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
        if (end == std::string::npos) break;
        physical.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::string> lines;
    for (const std::string& line : physical) {
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(ValidUtf8(line)) << "a fold inside a character: " << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            EXPECT_FALSE(lines.empty());
            if (!lines.empty()) lines.back() += line.substr(1);
        } else {
            lines.push_back(line);
        }
    }
    std::vector<Component> open;
    Component top;
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        EXPECT_NE(colon, std::string::npos) << line;
        if (colon == std::string::npos) continue;
        Property property;
        std::string head = line.substr(0, colon);
        property.value = Unescaped(line.substr(colon + 1));
        for (std::size_t semicolon; (semicolon = head.rfind(';')) != std::string::npos; head.resize(semicolon)) {
            const std::string parameter = head.substr(semicolon + 1);
            property.parameters[parameter.substr(0, parameter.find('='))] = parameter.substr(parameter.find('=') + 1);
        }
        property.name = head;
        if (property.name == "BEGIN") {
            open.push_back({property.value, {}, {}});
        } else if (property.name == "END") {
            EXPECT_FALSE(open.empty()) << line;
            if (open.empty()) continue;
            EXPECT_EQ(open.back().name, property.value);
            Component done = std::move(open.back());
            open.pop_back();
            if (open.empty())
                top = std::move(done);
            else
                open.back().children.push_back(std::move(done));
        } else {
            EXPECT_FALSE(open.empty()) << "a property outside every component: " << line;
            if (!open.empty()) open.back().properties.push_back(std::move(property));
        }
    }
    EXPECT_TRUE(open.empty()) << "a component is not closed";
    return top;
}

// 2026-12-17T08:30:00Z
constexpr std::int64_t Now = 1797496200;

TEST(RenewalCalendar, EachNameIsAnAllDayEventOnItsExpiryWithAnAlarmBefore) {
    const std::vector<RenewalDate> dates = {
        {"example.com", "2027-01-31T04:00:00Z", "Example Registrar, Inc."},
        {"Example.JP", "2028-02-28", ""},
    };
    const Component calendar = Read(RenewalCalendar(dates, {7, Now, "-//Tovrel//tovrel-whois-query 1.0//EN"}));
    EXPECT_EQ(calendar.name, "VCALENDAR");
    EXPECT_EQ(calendar.Value("VERSION"), "2.0");
    EXPECT_EQ(calendar.Value("PRODID"), "-//Tovrel//tovrel-whois-query 1.0//EN");
    ASSERT_EQ(calendar.children.size(), 2u);

    const Component& com = calendar.children[0];
    EXPECT_EQ(com.name, "VEVENT");
    EXPECT_EQ(com.Value("UID"), "renewal-example.com@tovrel-whois");
    EXPECT_EQ(com.Value("DTSTAMP"), "20261217T083000Z");
    ASSERT_NE(com.Find("DTSTART"), nullptr);
    EXPECT_EQ(com.Find("DTSTART")->parameters.at("VALUE"), "DATE");
    EXPECT_EQ(com.Value("DTSTART"), "20270131");
    EXPECT_EQ(com.Value("DTEND"), "20270201");
    EXPECT_EQ(com.Value("SUMMARY"), "example.com expires");
    EXPECT_EQ(com.Value("DESCRIPTION"),
              "The registration of example.com expires 2027-01-31T04:00:00Z.\nRegistrar: Example Registrar, Inc.");
    ASSERT_EQ(com.children.size(), 1u);
    EXPECT_EQ(com.children[0].name, "VALARM");
    EXPECT_EQ(com.children[0].Value("ACTION"), "DISPLAY");
    EXPECT_EQ(com.children[0].Value("TRIGGER"), "-P7D");
    EXPECT_EQ(com.children[0].Value("DESCRIPTION"), "example.com expires in 7 days");

    const Component& jp = calendar.children[1];
    EXPECT_EQ(jp.Value("UID"), "renewal-example.jp@tovrel-whois");
    EXPECT_EQ(jp.Value("DTSTART"), "20280228");
    EXPECT_EQ(jp.Value("DTEND"), "20280229");
    EXPECT_NE(jp.Value("DESCRIPTION").find("Registrar: (not known)"), std::string::npos);
}

TEST(RenewalCalendar, TextIsEscapedAndLongLinesAreFoldedBetweenCharacters) {
    // A registrar's name with every character TEXT escapes, and one long enough in Japanese to fold.
    const std::string registrar = "Back\\slash; Semi, Comma\nNew line \xe6\x97\xa5\xe6\x9c\xac\xe3\x83\xac\xe3\x82\xb8\xe3\x82\xb9\xe3\x83\x88\xe3\x83\xa9\xe6\xa0\xaa\xe5\xbc\x8f\xe4\xbc\x9a\xe7\xa4\xbe"
                                 "\xe6\x97\xa5\xe6\x9c\xac\xe3\x83\xac\xe3\x82\xb8\xe3\x82\xb9\xe3\x83\x88\xe3\x83\xa9\xe6\xa0\xaa\xe5\xbc\x8f\xe4\xbc\x9a\xe7\xa4\xbe";
    const std::string file = RenewalCalendar({{"example.jp", "2027-03-01", registrar}}, {7, Now, "-//T//T//EN"});
    EXPECT_NE(file.find("Back\\\\slash\\; Semi\\, Comma\\nNew line"), std::string::npos) << file;
    const Component calendar = Read(file);
    ASSERT_EQ(calendar.children.size(), 1u);
    EXPECT_EQ(calendar.children[0].Value("DESCRIPTION"),
              "The registration of example.jp expires 2027-03-01.\nRegistrar: " + registrar);
}

TEST(RenewalCalendar, TheAlarmDaysAndTheUidFollowTheNameAlone) {
    const auto event = [](const std::string& name, const std::string& expires, int days, std::int64_t now) {
        const Component calendar = Read(RenewalCalendar({{name, expires, "R"}}, {days, now, "-//T//T//EN"}));
        EXPECT_EQ(calendar.children.size(), 1u);
        return calendar.children.empty() ? Component{} : calendar.children[0];
    };
    const Component first = event("example.com", "2027-01-05", 7, Now);
    const Component later = event("EXAMPLE.com", "2028-01-05", 30, Now + 86400 * 300);
    EXPECT_EQ(first.Value("UID"), later.Value("UID"));
    EXPECT_EQ(later.Value("DTSTART"), "20280105");
    ASSERT_EQ(later.children.size(), 1u);
    EXPECT_EQ(later.children[0].Value("TRIGGER"), "-P30D");
    const Component now = event("example.com", "2027-01-05", 0, Now);
    ASSERT_EQ(now.children.size(), 1u);
    EXPECT_EQ(now.children[0].Value("TRIGGER"), "PT0S");
    EXPECT_NE(event("example.net", "2027-01-05", 7, Now).Value("UID"), first.Value("UID"));
}

TEST(RenewalCalendar, DatesThatAreNoDatesAreLeftOut) {
    const Component calendar = Read(RenewalCalendar(
        {{"a.com", "2027-02-30", ""}, {"b.com", "soon", ""}, {"c.com", "2027-12-31T23:59:59Z", ""}},
        {7, Now, "-//T//T//EN"}));
    ASSERT_EQ(calendar.children.size(), 1u);
    EXPECT_EQ(calendar.children[0].Value("DTSTART"), "20271231");
    EXPECT_EQ(calendar.children[0].Value("DTEND"), "20280101");
    // No names: a calendar all the same, which imports as nothing.
    EXPECT_EQ(Read(RenewalCalendar({}, {7, Now, "-//T//T//EN"})).name, "VCALENDAR");
}

}  // namespace
