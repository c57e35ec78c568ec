#include "LookupFailure.h"

#include <gtest/gtest.h>

namespace {

TEST(LookupFailure, CountsSecondsAndServersAreWrittenAsPeopleReadThem) {
    const std::pair<std::size_t, const char*> counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234, "1,234"}, {65536, "65,536"}, {1234567, "1,234,567"}};
    for (const auto& [count, text] : counts) EXPECT_EQ(GroupedCount(count), text);
    const std::pair<int, const char*> times[] = {{2000, "2 s"}, {300, "0.3 s"}, {250, "0.25 s"}, {1005, "1.005 s"}, {0, "0 s"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(SecondsText(ms), text);
    EXPECT_EQ(FailureServer("whois.example.net", 43), "whois.example.net");
    EXPECT_EQ(FailureServer("whois.example.net", 4343), "whois.example.net port 4343");
    EXPECT_EQ((LookupFailure{FailureKind::Refused, "whois.example.net port 4343", "connection refused"}.Text()),
              "whois.example.net port 4343: connection refused");
    EXPECT_EQ((LookupFailure{FailureKind::Input, {}, "empty name"}.Text()), "empty name");
    EXPECT_EQ(FailureKindName(FailureKind::Dns), "dns");
    EXPECT_EQ(FailureKindName(FailureKind::Input), "input");
}

}  // namespace
