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
        // Any other ending, an address or an AS number: the tool's table, in any case.
        {"example.de", "whois.denic.de"},
        {"EXAMPLE.DE", "whois.denic.de"},
        {"a.de", "whois.denic.de"},
        {"example.co.uk", "whois.nic.uk"},
        {"8.8.8.8", "whois.arin.net"},
        {"2a00:1450::1", "whois.ripe.net"},
        {"AS2500", "whois.apnic.net"},
        {"as2500", "whois.apnic.net"},
        {"xn--wgv71a119e.de", "whois.denic.de"},
        // The five endings come first: jpn.com has a server of its own in the table.
        {"example.jpn.com", DefaultWhoisHost},
        // No port-43 server in the table: none, a web page only, no entry (IANA's fallback),
        // a block without a service, a control byte; and 3 bytes or fewer.
        {"example.aaa", Previous},
        {"example.az", Previous},
        {"example.jpn", Previous},
        {"example", Previous},
        {"0.1.2.3", Previous},
        {"example\t.de", Previous},
        {".de", Previous},
        {"AS1", Previous},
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
