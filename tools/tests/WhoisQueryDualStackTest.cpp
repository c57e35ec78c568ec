/*
 * Runs the tool against IPv4 and IPv6 loopback servers. It checks literal addresses with and
 * without brackets, -4 and -6 limiting the address family, and names answered by a preloaded
 * resolver that gives only loopback addresses. It also checks one connect limit shared by both
 * families and referrals that point at IPv6 addresses. Ask adds fixed options and, when families
 * is set, the preload environment. Each LoopbackServer is checked through WaitForQuery,
 * WaitForServed and ServedConnections.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FullBacklogListener.h"
#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// Every name reaches this machine only: ::1 and 127.0.0.1 as families says ("both", "ipv6").
// The sanitizers' runtime is told not to mind the preloaded resolver ahead of it.
std::vector<std::string> Resolving(const std::string& families) {
    // Keeps any ASAN_OPTIONS already set and appends to them; when none are set, the value starts
    // with ":".
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH, "TOVREL_RESOLVED_FAMILIES=" + families,
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

// Every run gets a 2 s read limit, raw output, no RDAP, and example.com as the last argument. The
// preload is added only when families is non-empty, since literal addresses need no resolver.
ToolRun Ask(std::vector<std::string> options, const std::string& families = "") {
    std::vector<std::string> arguments = {"-t", "2000", "--output", "raw", "--no-rdap"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("example.com");
    return RunTool(WhoisQuery, arguments, {}, families.empty() ? std::vector<std::string>{} : Resolving(families));
}

TEST(WhoisQueryDualStack, AnIpv6OnlyServer) {
    LoopbackServer server({LoopbackServer::Send("over IPv6\n")}, AF_INET6);
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::vector<std::string> options;
        std::string families;
    };
    // The last two cases resolve names: whois.v6.test has only ::1, and whois.dual.test has both
    // addresses with -6 choosing ::1.
    const std::vector<Case> cases = {
        {{"-h", "::1"}, ""},
        {{"-h", "[::1]"}, ""},
        {{"-6", "-h", "::1"}, ""},
        {{"-h", "whois.v6.test"}, "ipv6"},
        {{"-6", "-h", "whois.dual.test"}, "both"},
    };
    // An index loop is used because WaitForQuery(i) takes the ordinal of the query across all
    // cases served by the one server.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"-p", port});
        // Since "-p" and the port were appended last, options[size - 3] is the host; {"-6", "-h",
        // "::1", "-p", port} gives "::1".
        SCOPED_TRACE(options[options.size() - 3]);
        ToolRun run = Ask(options, c.families);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "over IPv6\n");
        // The tool sends the name followed by CRLF.
        EXPECT_EQ(server.WaitForQuery(i), "example.com\r\n");
    }
}

TEST(WhoisQueryDualStack, OneFamilyOnlyFindsNoAddressOfTheOther) {
    LoopbackServer server({LoopbackServer::Send("over IPv4\n")});
    for (std::vector<std::string> options : {std::vector<std::string>{"-4", "-h", "::1"},
                                             std::vector<std::string>{"-6", "-h", "127.0.0.1"}}) {
        SCOPED_TRACE(options[0]);
        options.insert(options.end(), {"-p", std::to_string(server.Port())});
        ToolRun run = Ask(options);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // options[2] is the host, so each note names an address that the chosen family excludes.
        EXPECT_EQ(run.err, "tovrel-whois-query: " + options[2] + " port " + std::to_string(server.Port()) +
                               ": name not found\n");
    }
    // Neither run reached the IPv4 server, so the family filter acts before any connection.
    EXPECT_EQ(server.ServedConnections(), 0u);
    ToolRun both = RunTool(WhoisQuery, {"-4", "-6", "example.com"});
    // Giving both flags is a usage error, status 2.
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("-4 and -6 cannot be given together"), std::string::npos) << both.err;
}

TEST(WhoisQueryDualStack, Ipv4AnswersWhileIpv6DropsTheAttempt) {
    // whois.dual.test is ::1 and 127.0.0.1; ::1 drops every connection attempt on the port.
    LoopbackServer server({LoopbackServer::Send("over IPv4\n")});
    // The listener is placed on the IPv6 loopback at the very port number of the IPv4 server, so
    // one name and port reach both.
    FullBacklogListener silent(in6addr_loopback, server.Port());
    const std::string port = std::to_string(server.Port());

    // IPv6 alone cannot connect within the limit...
    ToolRun ipv6 = Ask({"-6", "-h", "whois.dual.test", "-p", port, "--connect-timeout", "300"}, "both");
    EXPECT_EQ(ipv6.exitCode, 1);
    // 300 ms is written as 0.3 s.
    EXPECT_EQ(ipv6.err, "tovrel-whois-query: whois.dual.test port " + port + ": no connection within 0.3 s\n");
    // ...and within one limit for the whole attempt IPv4 is asked while IPv6 still waits: one
    // address after the other would have spent the limit on IPv6.
    ToolRun raced = Ask({"-h", "whois.dual.test", "-p", port, "--connect-timeout", "3000"}, "both");
    EXPECT_EQ(raced.exitCode, 0) << raced.err;
    EXPECT_EQ(raced.out, "over IPv4\n");
    // The server counts a connection once it has closed it, which may come after the tool exits.
    EXPECT_TRUE(server.WaitForServed(1));
    // Exactly one connection is counted: the IPv6 attempt never reached the IPv4 server.
    EXPECT_EQ(server.ServedConnections(), 1u);
}

TEST(WhoisQueryDualStack, Ipv6ReferralsAndTheScopeRule) {
    // The referred server listens on IPv6 only.
    LoopbackServer rir({LoopbackServer::Send("inetnum: 8.8.8.0 - 8.8.8.255\n")}, AF_INET6);
    const std::string port = std::to_string(rir.Port());
    struct Case {
        std::string referral;
        std::string out;  // after the first reply
        std::string err;
    };
    // A referral that is followed gets a "# [::1]:port" heading with brackets. A referral to the
    // private fd00::43 is refused because the first server is loopback. A port of 99999 is outside
    // 1 to 65535, so the referral is skipped.
    const std::vector<Case> cases = {
        {"whois://[::1]:" + port, "# [::1]:" + port + "\n\ninetnum: 8.8.8.0 - 8.8.8.255\n", ""},
        {"whois://[fd00::43]:" + port, "",
         "tovrel-whois-query: referral to fd00::43 port " + port +
             " not followed: it leads to the private address fd00::43, and the first server was not in such a network\n"},
        {"whois://[::1]:99999", "",
         "tovrel-whois-query: a referral on a line \"ReferralServer:\" was passed over: the port 99999 is not from 1 to 65535.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referral);
        const std::string reply = "NetRange: 8.0.0.0 - 8.255.255.255\nReferralServer: " + c.referral + "\n";
        LoopbackServer arin({LoopbackServer::Send(reply)});
        ToolRun run = RunTool(WhoisQuery, {"-h", "127.0.0.1", "-p", std::to_string(arin.Port()), "-t", "2000",
                                           "--output", "raw", "8.8.8.8"});
        // The lookup still ends with status 0 when a referral is not followed; only a note goes to
        // standard error.
        EXPECT_EQ(run.exitCode, 0);
        // Raw output heads each reply with "# host:port" only when a second reply follows. Without
        // one, only the first reply is printed, bare.
        const std::string heading = c.out.empty() ? "" : "# 127.0.0.1:" + std::to_string(arin.Port()) + "\n\n";
        EXPECT_EQ(run.out, heading + reply + c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
