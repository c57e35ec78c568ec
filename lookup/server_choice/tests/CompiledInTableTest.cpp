// The build writes the compiled-in arrays with a generator of its own; they must be what Parse
// makes of the same text, or a lookup would differ from what the table's tests check.

#include "WhoisServerTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

TEST(CompiledInWhoisServers, AreWhatParseMakesOfTheText) {
    const WhoisServerTable& compiled = CompiledInWhoisServers();
    const WhoisServerTable parsed = WhoisServerTable::Parse(CompiledInWhoisServerText);
    ASSERT_EQ(compiled.Size(), parsed.Size());
    for (std::size_t i = 0; i < compiled.Size(); ++i) {
        const WhoisServerEntry a = compiled.Entry(i), b = parsed.Entry(i);
        ASSERT_EQ(std::tie(a.kind, a.key, a.server, a.queryForm, a.referrals),
                  std::tie(b.kind, b.key, b.server, b.queryForm, b.referrals))
            << "entry " << i;
    }
    ASSERT_TRUE(std::ranges::equal(compiled.Domains(), parsed.Domains()));
    ASSERT_EQ(compiled.Blocks().size(), parsed.Blocks().size());
    for (std::size_t i = 0; i < compiled.Blocks().size(); ++i) {
        const WhoisServerTable::Block &a = compiled.Blocks()[i], &b = parsed.Blocks()[i];
        EXPECT_EQ(std::tie(a.isIpv6, a.length, a.network, a.entry),
                  std::tie(b.isIpv6, b.length, b.network, b.entry))
            << "block " << i;
    }
    ASSERT_EQ(compiled.AsRanges().size(), parsed.AsRanges().size());
    for (std::size_t i = 0; i < compiled.AsRanges().size(); ++i) {
        const WhoisServerTable::AsRange &a = compiled.AsRanges()[i], &b = parsed.AsRanges()[i];
        EXPECT_EQ(std::tie(a.first, a.last, a.entry), std::tie(b.first, b.last, b.entry)) << "range " << i;
    }
}

}  // namespace
