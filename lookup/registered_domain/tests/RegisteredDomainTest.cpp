#include "RegisteredDomain.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* typed;
    const char* asked;
};

// Names whose answer does not move with the list's updates: long-standing suffixes only.
TEST(RegisteredDomain, NamesAsUsersTypeThemBecomeTheRegisteredDomain) {
    const Case cases[] = {
        {"https://www.example.co.uk/path", "example.co.uk"},
        {"http://user:secret@Mail.Example.COM:8080/a?b#c", "Example.COM"},
        {"https://example.org?q=1", "example.org"},
        {"user@example.com", "example.com"},
        {"mailto:user@example.com", "example.com"},
        {"MAILTO:hostmaster@mail.example.co.uk?subject=renewal", "example.co.uk"},
        {"mailto:example.com", "example.com"},
        {"user@mail.example.co.jp", "example.co.jp"},
        {"www.example.com", "example.com"},
        {"a.b.example.com.", "example.com"},
        {"example.com", "example.com"},
        {"www.\xe4\xbe\x8b\xe3\x81\x88.jp", "\xe4\xbe\x8b\xe3\x81\x88.jp"},
        {"www.xn--r8jz45g.jp", "xn--r8jz45g.jp"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegisteredDomain(c.typed), c.asked) << c.typed;
}

TEST(RegisteredDomain, AddressesNumbersHandlesAndSuffixesStayAsTyped) {
    const char* const cases[] = {
        "192.0.2.1", "192.0.2.0/24", "2001:db8::1", "2001:db8::/32", "AS64496", "as64496",
        "NET-192-0-2-0-1", "JPNIC-HANDLE", "co.uk", "com", "example.jp/e", "https://[2001:db8::1]/",
        "https://192.0.2.1/path", "user@192.0.2.1", "", "Example.COM",
        "\x81\x40www.example.jp",  // a Shift_JIS ideographic space, whose trail byte is "@"
        "://www.example.com", "1http://www.example.com/",
    };
    for (const char* typed : cases) EXPECT_EQ(RegisteredDomain(typed), typed) << typed;
}

}  // namespace
