#include "HostAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

struct Case {
    std::string_view host;
    std::optional<std::uint32_t> address;  // nothing: the resolver is asked
};

constexpr Case Cases[] = {
    {"LOCALHOST", 0x7F000001},
    {"localhost", 0x7F000001},
    {"LocalHost", 0x7F000001},
    {"localhost.", std::nullopt},
    {" localhost", std::nullopt},
    {"localhos", std::nullopt},
    {"127.0.0.1", 0x7F000001},
    {"0.0.0.0", 0x00000000},
    {"255.255.255.255", 0xFFFFFFFF},
    {"192.168.1.20", 0xC0A80114},
    // Leading zeros stay decimal, however many there are.
    {"127.000.000.001", 0x7F000001},
    {"010.008.009.0100", 0x0A080964},
    {"0000000000127.0.0.1", 0x7F000001},
    {"256.0.0.1", std::nullopt},
    {"1.2.3.256", std::nullopt},
    {"1.2.3.99999999999999999999", std::nullopt},
    // The text is split at its first three dots, so a fifth number stays in the fourth piece.
    {"1.2.3", std::nullopt},
    {"1.2.3.4.5", std::nullopt},
    {"1.2.3.4.", std::nullopt},
    {"", std::nullopt},
    {"...", std::nullopt},
    {"1..3.4", std::nullopt},
    {".1.2.3", std::nullopt},
    {"1.2.3.", std::nullopt},
    {"+1.2.3.4", std::nullopt},
    {"1.-2.3.4", std::nullopt},
    {" 1.2.3.4", std::nullopt},
    {"1.2.3.4 ", std::nullopt},
    {"1.2 .3.4", std::nullopt},
    {"0x7f.0.0.1", std::nullopt},
    {"1e2.0.0.1", std::nullopt},
    {"127.1", std::nullopt},
    {"2130706433", std::nullopt},
    {"whois.internic.net", std::nullopt},
    {std::string_view("1.2.3.4\0", 8), std::nullopt},
};

TEST(LiteralHostAddress, FollowsTheTable) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(c.host));
        EXPECT_EQ(LiteralHostAddress(c.host), c.address);
    }
}

}  // namespace
