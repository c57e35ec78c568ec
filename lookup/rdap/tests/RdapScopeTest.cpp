// The RDAP client's scope guard, in a network of the test's own where 192.0.2.1 stands for a
// public registry and nothing can leave: no redirect or link may lead it into a loopback network
// once the lookup started outside one, and no refused address even gets a connection.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "HttpsTestServer.h"
#include "NamedHosts.h"
#include "OwnNetwork.h"
#include "RdapLookup.h"
#include "TestProxy.h"

namespace {

using Answer = HttpsTestServer::Answer;

constexpr std::uint32_t PublicAddress = 0xC0000201u;  // 192.0.2.1
std::optional<std::string> ownNetworkProblem = "not entered";

Answer Record(std::string body) { return {200, std::move(body), {}, "application/rdap+json"}; }

std::string DomainWithLink(const std::string& related) {
    return R"({"objectClassName": "domain", "ldhName": "name.example", "links": [
        {"rel": "related", "type": "application/rdap+json", "href": ")" + related + R"("}]})";
}

// A port on every address of both families that takes connections without ever answering: any
// connection that reaches this machine's own addresses there shows.
class ConnectionTrap {
public:
    ConnectionTrap() {
        fd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int both = 0;
        ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &both, sizeof both);
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        socklen_t length = sizeof any;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&any), length) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&any), &length) != 0)
            throw std::runtime_error("trap: cannot listen");
        port_ = ntohs(any.sin6_port);
    }
    ~ConnectionTrap() { ::close(fd_); }
    std::string Port() const { return std::to_string(port_); }
    // Whether a connection has been made to it (the handshake is done by the system).
    bool Reached() const {
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class RdapScopeTest : public testing::Test {
protected:
    void SetUp() override {
        if (ownNetworkProblem) GTEST_SKIP() << "no network of the test's own: " << *ownNetworkProblem;
        certificate_ = TestCertificate::Make(folder_.Path(), "public", "IP:192.0.2.1");
    }
    RdapSettings Settings() const {
        RdapSettings settings;
        settings.https.extraCaFile = certificate_.certificateFile;
        return settings;
    }

    TestFolder folder_;
    TestCertificate certificate_;
};

TEST_F(RdapScopeTest, ARedirectIntoThisMachineIsRefusedBeforeItConnects) {
    ConnectionTrap trap;
    struct Case {
        std::string target;
        std::string address;  // as refused
    };
    const std::vector<Case> cases = {
        {"https://127.0.0.7:" + trap.Port() + "/domain/name.example", "127.0.0.7"},
        {"https://0.0.0.0:" + trap.Port() + "/domain/name.example", "0.0.0.0"},
        {"https://[::ffff:127.0.0.7]:" + trap.Port() + "/domain/name.example", "::ffff:127.0.0.7"},
        {"https://[::1]:" + trap.Port() + "/domain/name.example", "::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        HttpsTestServer registry(certificate_, {{"/domain/name.example", {{302, "", {{"Location", c.target}}}}}},
                                 "192.0.2.1");
        RdapLookup lookup = LookUpRdap(registry.Base() + "/domain/name.example", Settings());
        EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
        EXPECT_EQ(lookup.error, registry.Base() + "/domain/name.example: not asked: " + c.address +
                                    " is a loopback address, and the lookup did not start in such a network");
        EXPECT_FALSE(trap.Reached());
    }
}

TEST_F(RdapScopeTest, TheRegistrarLinkIsJudgedByWhereTheLookupStartedNotWhereItWasRedirected) {
    ConnectionTrap trap;
    // The registry redirects within the public address, to a record whose link leads home.
    HttpsTestServer registry(certificate_, {
        {"/old/domain/name.example", {{302, "", {{"Location", "{{BASE}}/new/domain/name.example"}}}}},
        {"/new/domain/name.example",
         {Record(DomainWithLink("https://127.0.0.7:" + trap.Port() + "/registrar/domain/name.example"))}},
    }, "192.0.2.1");
    RdapLookup lookup = LookUpRdap(registry.Base() + "/old/domain/name.example", Settings());
    ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    ASSERT_EQ(lookup.documents.size(), 1u);
    EXPECT_EQ(lookup.documents[0].url, registry.Base() + "/new/domain/name.example") << "the URL read";
    ASSERT_EQ(lookup.notes.size(), 1u);
    EXPECT_EQ(lookup.notes[0], "the registrar's RDAP record was not shown: https://127.0.0.7:" + trap.Port() +
                                   "/registrar/domain/name.example: not asked: 127.0.0.7 is a loopback "
                                   "address, and the lookup did not start in such a network");
    EXPECT_FALSE(trap.Reached());
}

TEST_F(RdapScopeTest, EachRecordIsHeadedByTheUrlItWasReadFrom) {
    HttpsTestServer registry(certificate_, {
        {"/old/domain/name.example", {{302, "", {{"Location", "{{BASE}}/new/domain/name.example"}}}}},
        {"/new/domain/name.example", {Record(DomainWithLink("{{BASE}}/moved/registrar"))}},
        {"/moved/registrar", {{301, "", {{"Location", "{{BASE}}/registrar/domain/name.example"}}}}},
        {"/registrar/domain/name.example",
         {Record(R"({"objectClassName": "domain", "ldhName": "name.example", "handle": "R-1"})")}},
    }, "192.0.2.1");
    RdapLookup lookup = LookUpRdap(registry.Base() + "/old/domain/name.example", Settings());
    ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    EXPECT_EQ(RdapOutputText(lookup), "# " + registry.Base() + "/new/domain/name.example\n\nDomain Name: name.example\n\n"
                                      "# " + registry.Base() + "/registrar/domain/name.example\n\n"
                                      "Domain Name: name.example\nHandle: R-1\n");
}

// Through a proxy the socket opened is the proxy's, on this machine: each target is judged by its
// own address instead, resolved here (through the seam) also when the proxy would resolve it. The
// proxy relays every connection to 127.0.0.1, where the registry listens under 192.0.2.1's name.
TEST_F(RdapScopeTest, ThroughAnyProxyARedirectOrLinkIntoTheUsersNetworkIsRefused) {
    ConnectionTrap trap;
    NamedHosts resolver({{"intranet.test", {"127.0.0.7"}}, {"mixed.test", {"192.0.2.9", "10.1.2.3"}}});
    struct Target {
        std::string url;
        std::string refusal;  // after "not asked: "
    };
    const std::vector<Target> targets = {
        {"https://127.0.0.7:" + trap.Port() + "/domain/name.example", "127.0.0.7 is a loopback address"},
        {"https://10.1.2.3:" + trap.Port() + "/domain/name.example", "10.1.2.3 is a private address"},
        {"https://intranet.test:" + trap.Port() + "/domain/name.example", "127.0.0.7 is a loopback address"},
        {"https://mixed.test:" + trap.Port() + "/domain/name.example", "10.1.2.3 is a private address"},
    };
    const std::vector<std::pair<TestProxy::Kind, std::string>> proxies = {
        {TestProxy::Kind::HttpConnect, "http"}, {TestProxy::Kind::Socks5, "socks5"},
        {TestProxy::Kind::Socks5, "socks5h"}};
    HttpsTestServer::Routes routes;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        routes["/redirect" + std::to_string(i)] = {{302, "", {{"Location", targets[i].url}}}};
        routes["/link" + std::to_string(i)] = {Record(DomainWithLink(targets[i].url))};
    }
    HttpsTestServer registry(certificate_, routes);
    const std::string base = "https://192.0.2.1:" + registry.Base().substr(registry.Base().rfind(':') + 1);
    for (const auto& [kind, scheme] : proxies) {
        TestProxy proxy(kind);
        RdapSettings settings = Settings();
        settings.https.proxy = scheme + "://127.0.0.1:" + std::to_string(proxy.Port());
        settings.https.resolver = &resolver;
        std::size_t asked = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Target& target = targets[i];
            // socks5:// resolves here through libcurl's own resolver, which a test may not ask.
            if (scheme == "socks5" && target.url.find(".test") != std::string::npos) continue;
            SCOPED_TRACE(scheme + " " + target.url);
            const std::string refused = "not asked: " + target.refusal +
                                        ", and the lookup did not start in such a network (through the proxy " +
                                        settings.https.proxy + ")";
            const std::string redirect = base + "/redirect" + std::to_string(i);
            RdapLookup lookup = LookUpRdap(redirect, settings);
            EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
            EXPECT_EQ(lookup.error, redirect + ": " + refused);

            lookup = LookUpRdap(base + "/link" + std::to_string(i), settings);
            ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
            EXPECT_EQ(lookup.documents.size(), 1u);
            ASSERT_EQ(lookup.notes.size(), 1u);
            EXPECT_EQ(lookup.notes[0], "the registrar's RDAP record was not shown: " + target.url + ": " + refused);
            asked += 2;
            EXPECT_EQ(proxy.Requests().size(), asked) << "only the registry is asked through the proxy";
            EXPECT_FALSE(trap.Reached());
        }
    }
}

// A target that only the proxy could resolve cannot be judged, and is not asked.
TEST_F(RdapScopeTest, ThroughAProxyATargetIsAskedOnlyWhenItCanBeJudged) {
    NamedHosts resolver;
    TestProxy proxy(TestProxy::Kind::Socks5);
    HttpsTestServer registry(certificate_, {
        {"/unknown/domain/name.example", {Record(DomainWithLink("https://unknown.test/domain/name.example"))}},
        {"/public/domain/name.example", {{302, "", {{"Location", "{{BASE}}/moved/domain/name.example"}}}}},
        {"/moved/domain/name.example", {Record(R"({"objectClassName": "domain", "ldhName": "name.example"})")}},
    });
    const std::string base = "https://192.0.2.1:" + registry.Base().substr(registry.Base().rfind(':') + 1);
    RdapSettings settings = Settings();
    settings.https.proxy = "socks5h://127.0.0.1:" + std::to_string(proxy.Port());
    settings.https.resolver = &resolver;
    RdapLookup lookup = LookUpRdap(base + "/unknown/domain/name.example", settings);
    ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    ASSERT_EQ(lookup.notes.size(), 1u);
    EXPECT_EQ(lookup.notes[0], "the registrar's RDAP record was not shown: https://unknown.test/domain/name.example: "
                               "not asked: unknown.test cannot be resolved here to judge where it leads (" +
                                   std::string(gai_strerror(EAI_NONAME)) + ") (through the proxy " +
                                   settings.https.proxy + ")");
    // The registry's redirect to its own loopback address is judged as any other.
    std::string moved = base + "/public/domain/name.example";
    lookup = LookUpRdap(moved, settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed) << "{{BASE}} is 127.0.0.1, a loopback address";
    EXPECT_EQ(lookup.error, moved + ": not asked: 127.0.0.1 is a loopback address, and the lookup did not start "
                                    "in such a network (through the proxy " + settings.https.proxy + ")");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Before any thread: the namespace is the whole process's.
    ownNetworkProblem = EnterOwnNetwork({PublicAddress});
    return RUN_ALL_TESTS();
}
