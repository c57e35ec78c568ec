// The referral scope rule through a SOCKS5 proxy, in a network of the test's own: the proxy
// carries the connection, but a referred server is judged by its own addresses, resolved here
// even when the proxy is given the name. The test proxy relays every connection to 127.0.0.1.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "NamedHosts.h"
#include "OwnNetwork.h"
#include "ReferralChain.h"
#include "TestProxy.h"

namespace {

std::optional<std::string> ownNetworkProblem = "not entered";

class ReferralProxyScope : public testing::Test {
protected:
    void SetUp() override {
        if (ownNetworkProblem) GTEST_SKIP() << "no network of the test's own: " << *ownNetworkProblem;
    }
};

LookupSettings Through(const TestProxy& proxy, const std::string& scheme) {
    LookupSettings settings;
    settings.readTimeout = 1000;
    std::string error;
    settings.proxy.proxy = ParseProxyUrl(scheme + "://127.0.0.1:" + std::to_string(proxy.Port()), error);
    return settings;
}

TEST_F(ReferralProxyScope, AReferralIntoTheUsersNetworkIsNotFollowedThroughAProxy) {
    struct Case {
        std::string scheme;
        std::string referral;
        std::string host;
        std::string why;  // after "not followed: "
    };
    const std::vector<Case> cases = {
        {"socks5h", "whois://intranet.test", "intranet.test",
         "it leads to the loopback address 127.0.0.7, and the first server was not in such a network"},
        {"socks5h", "whois://10.1.2.3", "10.1.2.3",
         "it leads to the private address 10.1.2.3, and the first server was not in such a network"},
        {"socks5", "whois://intranet.test", "intranet.test",
         "it leads to the loopback address 127.0.0.7, and the first server was not in such a network"},
        {"socks5h", "whois://unknown.test", "unknown.test", "it cannot be resolved here to judge where it leads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme + " " + c.referral);
        LoopbackServer arin({LoopbackServer::Send("NetRange: 192.0.2.0 - 192.0.2.255\nReferralServer: " +
                                                  c.referral + "\n")});
        TestProxy proxy(TestProxy::Kind::Socks5);
        NamedHosts api({{"whois.public.test", {"192.0.2.1"}}, {"intranet.test", {"127.0.0.7"}}});
        LookupSettings settings = Through(proxy, c.scheme);
        settings.bareReferralPort = arin.Port();
        // The first server's name stands for a public address; the proxy relays it here.
        ReferralChain chain = AskFollowingReferrals(
            {{"whois.public.test", arin.Port()}, "n 192.0.2.1", "192.0.2.1", ReferralKind::Arin}, settings, api);
        ASSERT_EQ(chain.replies.size(), 1u);
        EXPECT_EQ(chain.note, "referral to " + c.host + " port " + std::to_string(arin.Port()) + " not followed: " + c.why);
        EXPECT_EQ(proxy.Requests().size(), 1u) << "the referred server was never asked";
    }
}

TEST_F(ReferralProxyScope, APublicReferralIsFollowedThroughTheProxyByName) {
    LoopbackServer rir({LoopbackServer::Send("inetnum: 192.0.2.0 - 192.0.2.255\n")});
    LoopbackServer arin({LoopbackServer::Send("ReferralServer: whois://whois.rir.test:" +
                                              std::to_string(rir.Port()) + "\n")});
    TestProxy proxy(TestProxy::Kind::Socks5);
    NamedHosts api({{"whois.public.test", {"192.0.2.1"}}, {"whois.rir.test", {"192.0.2.2"}}});
    ReferralChain chain = AskFollowingReferrals(
        {{"whois.public.test", arin.Port()}, "n 192.0.2.1", "192.0.2.1", ReferralKind::Arin},
        Through(proxy, "socks5h"), api);
    ASSERT_EQ(chain.replies.size(), 2u) << chain.note;
    ASSERT_EQ(proxy.Requests().size(), 2u);
    EXPECT_EQ(proxy.Requests()[1].target, "name whois.rir.test") << "the proxy still resolves it";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Before any thread: the namespace is the whole process's.
    ownNetworkProblem = EnterOwnNetwork({});
    return RUN_ALL_TESTS();
}
