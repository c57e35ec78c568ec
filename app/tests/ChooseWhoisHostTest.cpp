#include "LookupCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdWhois.h"

namespace {

const std::string Previous = "whois.previous.example";

TEST(ChooseWhoisHost, EndingsTable) {
    struct Case {
        std::string search;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // 3 bytes or fewer run no test.
        {"jp", Previous},
        {".jp", Previous},
        {"ajp", Previous},
        {"org", Previous},
        {"a.jp", JpWhoisHost},
        {"abjp", JpWhoisHost},
        {"example.JP", JpWhoisHost},
        {"example.jP", JpWhoisHost},
        {"EXAMPLE.Jp", JpWhoisHost},
        {".org", OrgWhoisHost},
        {"example.org", OrgWhoisHost},
        {"exampleorg", OrgWhoisHost},
        {"EXAMPLE.OrG", OrgWhoisHost},
        {"example.com", DefaultWhoisHost},
        {"example.CoM", DefaultWhoisHost},
        {"examplecom", DefaultWhoisHost},
        {"example.net", DefaultWhoisHost},
        {"EXAMPLENET", DefaultWhoisHost},
        {"example.edu", DefaultWhoisHost},
        {"example.Edu", DefaultWhoisHost},
        {"example.de", Previous},
        {"example.uk", Previous},
        {"example.jpn", Previous},
        // Full-width letters never match.
        {"example.\x82\x8a\x82\x90", Previous},
        // The last two bytes spell JP, but they are a double-byte character and a P.
        {"abc\x83jp", Previous},
        {"\x93\xfa\x96\x7b.jp", JpWhoisHost},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseWhoisHost(c.search, Previous), c.expected) << c.search;
}

}  // namespace
