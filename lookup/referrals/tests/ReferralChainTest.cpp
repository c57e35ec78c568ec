#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FullBacklogListener.h"
#include "IdExceptions.h"
#include "LoopbackServer.h"
#include "NamedHosts.h"
#include "ReferralChain.h"
#include "RefusingPort.h"

namespace {

std::string Local(int port) { return "127.0.0.1:" + std::to_string(port); }
// How a note names a loopback server.
std::string Spoken(int port) { return "127.0.0.1 port " + std::to_string(port); }

std::vector<std::string> Labels(const ReferralChain& chain) {
    std::vector<std::string> labels;
    for (const ServerReply& reply : chain.replies) labels.push_back(ServerLabel(reply.server));
    return labels;
}

FirstQuery AskAt(const LoopbackServer& server, ReferralKind kind, std::string line = "example.com") {
    return {{"127.0.0.1", server.Port()}, line, "example.com", kind};
}

LookupSettings Quick(int bareReferralPort = DefaultWhoisPort) {
    LookupSettings settings;
    settings.readTimeout = 300;
    settings.bareReferralPort = bareReferralPort;
    return settings;
}

TEST(ReferralChain, RegistryToRegistrar) {
    const std::string registryReply =
        "   Domain Name: EXAMPLE.COM\r\n   Registrar WHOIS Server: whois.registrar.test\r\n";
    // The registrar names itself too; its reply is not read for referrals.
    const std::string registrarReply = "Registrar WHOIS Server: whois.other.test\r\nRegistrant: X\r\n";
    LoopbackServer registry({LoopbackServer::Send(registryReply)});
    LoopbackServer registrar({LoopbackServer::Send(registrarReply)});
    NamedHosts api(NamedHosts::Table{{"whois.registrar.test", {"127.0.0.1"}}});

    ReferralChain chain = AskFollowingReferrals(
        AskAt(registry, ReferralKind::Registrar, "=example.com"), Quick(registrar.Port()), api);
    EXPECT_EQ(Labels(chain), (std::vector<std::string>{
                                 Local(registry.Port()),
                                 "whois.registrar.test:" + std::to_string(registrar.Port())}));
    ASSERT_EQ(chain.replies.size(), 2u);
    EXPECT_EQ(chain.replies[0].reply, registryReply);
    EXPECT_EQ(chain.replies[1].reply, registrarReply);
    EXPECT_EQ(chain.note, "");
    EXPECT_EQ(registry.WaitForQuery(0), "=example.com\r\n");
    EXPECT_EQ(registrar.WaitForQuery(0), "example.com\r\n") << "the name, without the registry's form";
    EXPECT_EQ(api.connected, (std::vector<std::string>{Local(registry.Port()), Local(registrar.Port())}));
}

TEST(ReferralChain, ArinReferralWithItsPort) {
    LoopbackServer rir({LoopbackServer::Send("inetnum: 1.0.0.0 - 1.0.0.255\n")});
    LoopbackServer arin({LoopbackServer::Send("NetRange: 1.0.0.0 - 1.255.255.255\n"
                                              "ReferralServer:  rwhois://rwhois.example.net:4321\n"
                                              "ReferralServer: whois://127.0.0.1:" +
                                              std::to_string(rir.Port()) + "\n")});
    NamedHosts api;
    ReferralChain chain = AskFollowingReferrals(AskAt(arin, ReferralKind::Arin, "n 1.0.0.1"),
                                                Quick(), api);
    EXPECT_EQ(Labels(chain), (std::vector<std::string>{Local(arin.Port()), Local(rir.Port())}));
    ASSERT_EQ(chain.replies.size(), 2u);
    EXPECT_EQ(chain.replies[1].reply, "inetnum: 1.0.0.0 - 1.0.0.255\n");
    EXPECT_EQ(chain.note, "");
    EXPECT_TRUE(api.asked.empty()) << "a literal address needs no resolver";
}

TEST(ReferralChain, IanaReferToTheRegistry) {
    LoopbackServer registry({LoopbackServer::Send("Domain: example.zz\nrefer: whois.iana.org\n")});
    LoopbackServer iana({LoopbackServer::Send("domain: ZZ\nrefer:        whois.nic.zz\n\nwhois: whois.nic.zz\n")});
    NamedHosts api(NamedHosts::Table{{"whois.nic.zz", {"127.0.0.1"}}});
    ReferralChain chain = AskFollowingReferrals(AskAt(iana, ReferralKind::Iana, "example.zz"),
                                                Quick(registry.Port()), api);
    EXPECT_EQ(Labels(chain), (std::vector<std::string>{
                                 Local(iana.Port()),
                                 "whois.nic.zz:" + std::to_string(registry.Port())}));
    EXPECT_EQ(chain.note, "") << "the registry's reply is not read for referrals";
    EXPECT_EQ(registry.WaitForQuery(0), "example.com\r\n");
}

TEST(ReferralChain, LoopsAreStopped) {
    // A refers to B, B back to A.
    LoopbackServer a{{}}, b{{}};
    a.SetScript({LoopbackServer::Send("ReferralServer: whois://127.0.0.1:" + std::to_string(b.Port()) + "\n")});
    b.SetScript({LoopbackServer::Send("ReferralServer: whois://127.0.0.1:" + std::to_string(a.Port()) + "\n")});
    NamedHosts api;
    ReferralChain chain = AskFollowingReferrals(AskAt(a, ReferralKind::Arin), Quick(), api);
    EXPECT_EQ(Labels(chain), (std::vector<std::string>{Local(a.Port()), Local(b.Port())}));
    EXPECT_EQ(chain.note, "referral to " + Spoken(a.Port()) +
                              " not followed: that server was asked already");
    EXPECT_EQ(api.connected.size(), 2u);

    // A registry that names itself, in another case, on the port a bare host goes to.
    LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: WHOIS.Registry.TEST\n")});
    NamedHosts named(NamedHosts::Table{{"whois.registry.test", {"127.0.0.1"}}});
    ReferralChain self = AskFollowingReferrals(
        {{"whois.registry.test", registry.Port()}, "example.com", "example.com", ReferralKind::Registrar},
        Quick(registry.Port()), named);
    EXPECT_EQ(self.replies.size(), 1u);
    EXPECT_EQ(self.note, "referral to WHOIS.Registry.TEST port " + std::to_string(registry.Port()) +
                             " not followed: that server was asked already");
}

TEST(ReferralChain, AtMostThreeReferrals) {
    // Five servers, each referring to the next one.
    std::vector<std::unique_ptr<LoopbackServer>> servers;
    for (int i = 0; i < 5; ++i) servers.push_back(std::make_unique<LoopbackServer>(std::vector<LoopbackServer::Step>{}));
    for (int i = 0; i < 4; ++i)
        servers[i]->SetScript({LoopbackServer::Send(
            "ReferralServer: whois://127.0.0.1:" + std::to_string(servers[i + 1]->Port()) + "\n")});
    NamedHosts api;
    ReferralChain chain = AskFollowingReferrals(AskAt(*servers[0], ReferralKind::Arin), Quick(), api);
    EXPECT_EQ(chain.replies.size(), 1u + MaxReferrals);
    EXPECT_EQ(chain.note, "referral to " + Spoken(servers[4]->Port()) +
                              " not followed: 3 referrals were followed already");
    EXPECT_EQ(servers[4]->ServedConnections(), 0u);
}

TEST(ReferralChain, FailedReferralKeepsTheRepliesBefore) {
    RefusingPort refusing;
    LoopbackServer silent({LoopbackServer::StayOpen()});
    struct Case {
        std::string referral;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"whois://127.0.0.1:" + std::to_string(refusing.Port()),
         "referral to " + Spoken(refusing.Port()) + ": connection refused"},
        {"whois://127.0.0.1:" + std::to_string(silent.Port()),
         "referral to " + Spoken(silent.Port()) + ": no answer within 0.3 s"},
        {"whois://whois.unknown.test:4343",
         "referral to whois.unknown.test port 4343: name not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referral);
        const std::string reply = "NetRange: 1.0.0.0\nReferralServer: " + c.referral + "\n";
        LoopbackServer arin({LoopbackServer::Send(reply)});
        NamedHosts api;
        ReferralChain chain = AskFollowingReferrals(AskAt(arin, ReferralKind::Arin), Quick(), api);
        ASSERT_EQ(chain.replies.size(), 1u);
        EXPECT_EQ(chain.replies[0].reply, reply);
        EXPECT_EQ(chain.note, c.note);
    }
}

TEST(ReferralChain, InternalAddressesAreRefusedUnlessTheFirstServerWasThere) {
    struct Case {
        std::string referral;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"10.1.2.3", "referral to 10.1.2.3 not followed: it leads to the private address 10.1.2.3, "
                     "and the first server was not in such a network"},
        {"whois.lan.test", "referral to whois.lan.test not followed: it leads to the private address "
                           "192.168.0.5, and the first server was not in such a network"},
        {"169.254.169.254", "referral to 169.254.169.254 not followed: it leads to the link-local "
                            "address 169.254.169.254, and the first server was not in such a network"},
    };
    NamedHosts api(NamedHosts::Table{{"whois.lan.test", {"192.168.0.5"}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referral);
        LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: " + c.referral + "\n")});
        api.connected.clear();
        ReferralChain chain = AskFollowingReferrals(AskAt(registry, ReferralKind::Registrar), Quick(), api);
        EXPECT_EQ(chain.replies.size(), 1u);
        EXPECT_EQ(chain.note, c.note);
        EXPECT_EQ(api.connected, std::vector<std::string>{Local(registry.Port())}) << "nothing else was tried";
    }

    // From a loopback server a loopback referral is followed: the way every test here runs.
    LoopbackServer registrar({LoopbackServer::Send("ok\n")});
    LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: localhost\n")});
    ReferralChain chain = AskFollowingReferrals(AskAt(registry, ReferralKind::Registrar),
                                                Quick(registrar.Port()), api);
    EXPECT_EQ(chain.replies.size(), 2u);
    EXPECT_EQ(chain.note, "");
}

TEST(ReferralChain, ReferredNameIsAskedAtTheAddressesItWasJudgedBy) {
    // 127.0.0.2 has no listener on the port, so the first address refuses.
    LoopbackServer registrar({LoopbackServer::Send("registrar\n")});
    const std::string port = std::to_string(registrar.Port());
    for (bool tryEveryAddress : {false, true}) {
        SCOPED_TRACE(tryEveryAddress);
        LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: whois.two.test\n")});
        NamedHosts api(NamedHosts::Table{{"whois.two.test", {"127.0.0.2", "127.0.0.1"}}});
        LookupSettings settings = Quick(registrar.Port());
        settings.tryEveryAddress = tryEveryAddress;
        ReferralChain chain = AskFollowingReferrals(AskAt(registry, ReferralKind::Registrar), settings, api);
        std::vector<std::string> connected = {Local(registry.Port()), "127.0.0.2:" + port};
        if (tryEveryAddress) {
            connected.push_back(Local(registrar.Port()));
            EXPECT_EQ(chain.replies.size(), 2u);
            EXPECT_EQ(chain.note, "");
        } else {
            EXPECT_EQ(chain.replies.size(), 1u);
            EXPECT_EQ(chain.note, "referral to whois.two.test port " + port + ": connection refused");
        }
        EXPECT_EQ(api.connected, connected);
        EXPECT_EQ(api.asked, std::vector<std::string>{"whois.two.test"}) << "resolved once";
    }
}

TEST(ReferralChain, ConnectLimitBoundsTheRaceOfTheReferredAddresses) {
    // 127.0.0.2 drops the connection attempt on the registrar's port; 127.0.0.1 answers.
    LoopbackServer registrar({LoopbackServer::Send("registrar\n")});
    FullBacklogListener silent(0x7F000002u, registrar.Port());
    for (bool tryEveryAddress : {false, true}) {
        SCOPED_TRACE(tryEveryAddress);
        LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: whois.two.test\n")});
        NamedHosts api(NamedHosts::Table{{"whois.two.test", {"127.0.0.2", "127.0.0.1"}}});
        LookupSettings settings = Quick(registrar.Port());
        settings.connectTimeout = 1000;
        settings.tryEveryAddress = tryEveryAddress;
        ReferralChain chain = AskFollowingReferrals(AskAt(registry, ReferralKind::Registrar), settings, api);
        EXPECT_EQ(chain.replies.size(), tryEveryAddress ? 2u : 1u);
        EXPECT_EQ(chain.note, tryEveryAddress ? "" : "referral to whois.two.test port " + std::to_string(registrar.Port()) +
                                                          ": no connection within 1 s");
        // The second address was started while the first still waited.
        if (tryEveryAddress) {
            ASSERT_GE(api.events.size(), 4u);
            EXPECT_EQ(api.events[2], "connect 127.0.0.2:" + std::to_string(registrar.Port()));
            EXPECT_EQ(api.events[3], "connect " + Local(registrar.Port()));
        }
    }
}

TEST(ReferralChain, SpellingsOfOneAddressAreOneServer) {
    LoopbackServer server{{}};
    const std::string port = std::to_string(server.Port());
    for (std::string spelling : {"localhost", "127.1", "2130706433", "LOCALHOST"}) {
        SCOPED_TRACE(spelling);
        server.SetScript({LoopbackServer::Send("ReferralServer: whois://" + spelling + ":" + port + "\n")});
        NamedHosts api(NamedHosts::Table{{"127.1", {"127.0.0.1"}}, {"2130706433", {"127.0.0.1"}}});
        ReferralChain chain = AskFollowingReferrals(AskAt(server, ReferralKind::Arin), Quick(), api);
        EXPECT_EQ(chain.replies.size(), 1u);
        EXPECT_EQ(chain.note, "referral to " + spelling + " port " + port + " not followed: that server was asked already");
        EXPECT_EQ(api.connected, std::vector<std::string>{Local(server.Port())});
    }
}

TEST(ReferralChain, Ipv6ReferralsUnderTheScopeRule) {
    LoopbackServer v6({LoopbackServer::Send("over IPv6\n")}, AF_INET6);
    const std::string port = std::to_string(v6.Port());
    struct Case {
        std::string referral;  // an ARIN line's value
        std::string label;     // of the second reply; empty: not followed
        std::string note;
    };
    const std::string tail = ", and the first server was not in such a network";
    const std::vector<Case> cases = {
        {"whois://[::1]:" + port, "[::1]:" + port, ""},
        {"whois://v6.test:" + port, "v6.test:" + port, ""},
        {"whois://[fd00::43]:4343", "", "referral to fd00::43 port 4343 not followed: it leads to the private address fd00::43" + tail},
        {"whois://[fe80::1]", "", "referral to fe80::1 port " + port + " not followed: it leads to the link-local address fe80::1" + tail},
        {"whois://[::ffff:10.1.2.3]:43", "", "referral to ::ffff:10.1.2.3 not followed: it leads to the private address ::ffff:10.1.2.3" + tail},
        {"whois://[64:ff9b::a9fe:a9fe]:43", "", "referral to 64:ff9b::a9fe:a9fe not followed: it leads to the link-local address 64:ff9b::a9fe:a9fe" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referral);
        LoopbackServer arin({LoopbackServer::Send("ReferralServer: " + c.referral + "\n")});
        NamedHosts api(NamedHosts::Table{{"v6.test", {"::1"}}});
        ReferralChain chain = AskFollowingReferrals(AskAt(arin, ReferralKind::Arin), Quick(v6.Port()), api);
        std::vector<std::string> labels = {Local(arin.Port())};
        if (!c.label.empty()) labels.push_back(c.label);
        EXPECT_EQ(Labels(chain), labels);
        EXPECT_EQ(chain.note, c.note);
        if (c.label.empty()) {
            EXPECT_EQ(api.connected, std::vector<std::string>{Local(arin.Port())});
        }
    }
}

TEST(ReferralChain, TellsWhyAReferralWasPassedOver) {
    LoopbackServer arin({LoopbackServer::Send("ReferralServer: whois://user@whois.test\n"
                                              "ReferralServer: whois://whois.test:99999\n")});
    NamedHosts api;
    ReferralChain chain = AskFollowingReferrals(AskAt(arin, ReferralKind::Arin), Quick(), api);
    EXPECT_EQ(chain.replies.size(), 1u);
    const std::string line = "a referral on a line \"ReferralServer:\" was passed over: ";
    EXPECT_EQ(chain.passedOver, (std::vector<std::string>{line + "it names a user (user@host).",
                                                          line + "the port 99999 is not from 1 to 65535."}));
}

TEST(ReferralChain, FirstFailureIsRaisedAndReferralsCanBeTurnedOff) {
    RefusingPort refusing;
    NamedHosts api;
    FirstQuery first{{"127.0.0.1", refusing.Port()}, "example.com", "example.com", ReferralKind::Registrar};
    EXPECT_THROW(AskFollowingReferrals(first, Quick(), api), EIdSocketError);

    LoopbackServer registrar({LoopbackServer::Send("registrar\n")});
    LoopbackServer registry({LoopbackServer::Send("Registrar WHOIS Server: 127.0.0.1\n")});
    LookupSettings settings = Quick(registrar.Port());
    settings.followReferrals = false;
    ReferralChain chain = AskFollowingReferrals(AskAt(registry, ReferralKind::Registrar), settings, api);
    EXPECT_EQ(chain.replies.size(), 1u);
    EXPECT_EQ(chain.note, "");
    EXPECT_EQ(registrar.ServedConnections(), 0u);
}

}  // namespace
