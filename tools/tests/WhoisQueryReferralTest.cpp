/*
 * Checks how tovrel-whois-query follows ARIN-style ReferralServer lines from one loopback WHOIS
 * server to another. Each reply is printed under a '# host:port' heading, and on a terminal the
 * control bytes of every reply in the chain are shown escaped. A referral that is turned off,
 * refused at connect, or aimed at a private address leaves the first reply as the answer with exit
 * code 0. AskArinStyle builds each run, and ReferralTo and Heading give the line a server sends
 * and the heading the output shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// 8.8.8.8 is in a block whose table entry reads ARIN's referrals, so a loopback server asked
// with -h refers on by ReferralServer lines with the port of another loopback server.
ToolRun AskArinStyle(const LoopbackServer& first, std::vector<std::string> options = {}) {
    // -h and -p make the first server the one asked. Extra options go before the address, which is
    // always appended last.
    std::vector<std::string> arguments = {"-h", "127.0.0.1", "-p", std::to_string(first.Port()),
                                          "-t", "300", "--output", "raw"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("8.8.8.8");
    return RunTool(WhoisQuery, arguments);
}

std::string ReferralTo(int port) {
    return "ReferralServer: whois://127.0.0.1:" + std::to_string(port);
}

// A heading is followed by a blank line before the reply.
std::string Heading(int port) { return "# 127.0.0.1:" + std::to_string(port) + "\n\n"; }

TEST(WhoisQueryReferral, EachReplyFollowsItsServersHeading) {
    LoopbackServer rir({LoopbackServer::Send("inetnum: 8.8.8.0 - 8.8.8.255\r\n")});
    // A reply without a final line break still leaves the next heading on a line of its own.
    const std::string arinReply = "NetRange: 8.0.0.0 - 8.255.255.255\n" + ReferralTo(rir.Port());
    LoopbackServer arin({LoopbackServer::Send(arinReply)});
    ToolRun run = AskArinStyle(arin);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Heading(arin.Port()) + arinReply + "\n" + Heading(rir.Port()) +
                           "inetnum: 8.8.8.0 - 8.8.8.255\r\n");
    EXPECT_EQ(run.err, "");
    // The referred server is asked the same address, ended with CRLF.
    EXPECT_EQ(rir.WaitForQuery(0), "8.8.8.8\r\n");

    // --verbose names every server before it is asked.
    ToolRun verbose = AskArinStyle(arin, {"--verbose"});
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_EQ(verbose.out, run.out);
    // Each server in the chain gets its own three lines: the server, the proxy choice and the
    // quoted query line.
    EXPECT_EQ(verbose.err, "tovrel-whois-query: server 127.0.0.1 port " + std::to_string(arin.Port()) +
                               "\ntovrel-whois-query: no proxy"
                               "\ntovrel-whois-query: query line \"8.8.8.8\\r\\n\"\n"
                               "tovrel-whois-query: server 127.0.0.1 port " + std::to_string(rir.Port()) +
                               "\ntovrel-whois-query: no proxy"
                               "\ntovrel-whois-query: query line \"8.8.8.8\\r\\n\"\n");
}

TEST(WhoisQueryReferral, OnATerminalEveryReplyOfAChainIsMadeSafe) {
    LoopbackServer rir({LoopbackServer::Send("inetnum\x1b]0;owned\x07\n")});
    const std::string arinReply = "Net\x1b[2J\n" + ReferralTo(rir.Port()) + "\n";
    LoopbackServer arin({LoopbackServer::Send(arinReply)});
    ToolRun run = RunToolOnTerminal(
        WhoisQuery, {"-h", "127.0.0.1", "-p", std::to_string(arin.Port()), "-t", "300", "8.8.8.8"},
        {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.exitCode, 0);
    // ESC is shown as ^[ and BEL as ^G in both replies, with the headings left as they are.
    EXPECT_EQ(run.out, Heading(arin.Port()) + "Net^[[2J\n" + ReferralTo(rir.Port()) + "\n" +
                           Heading(rir.Port()) + "inetnum^[]0;owned^G\n");
}

TEST(WhoisQueryReferral, WithoutAReferralFollowedTheReplyIsPrintedAlone) {
    LoopbackServer rir({LoopbackServer::Send("inetnum\n")});
    const std::string arinReply = "NetRange: 8.0.0.0\n" + ReferralTo(rir.Port()) + "\n";
    LoopbackServer arin({LoopbackServer::Send(arinReply)});

    ToolRun off = AskArinStyle(arin, {"--no-referral"});
    EXPECT_EQ(off.exitCode, 0);
    EXPECT_EQ(off.out, arinReply);
    EXPECT_EQ(off.err, "");
    // The referred server was never connected to.
    EXPECT_EQ(rir.ServedConnections(), 0u);

    // A referral that fails: the reply before it counts, the failure is told.
    RefusingPort refusing;
    const int port = refusing.Port();
    const std::string brokenReply = "NetRange: 8.0.0.0\n" + ReferralTo(port) + "\n";
    // The same first server is given a new script, so its port stays the same.
    arin.SetScript({LoopbackServer::Send(brokenReply)});
    ToolRun failed = AskArinStyle(arin);
    // The failed referral still exits 0, because the first reply is the answer.
    EXPECT_EQ(failed.exitCode, 0);
    EXPECT_EQ(failed.out, brokenReply);
    EXPECT_EQ(failed.err, "tovrel-whois-query: referral to 127.0.0.1 port " + std::to_string(port) +
                              ": connection refused\n");

    // A referral refused for its address.
    const std::string privateReply = "NetRange: 8.0.0.0\nReferralServer: whois://10.0.0.1\n";
    arin.SetScript({LoopbackServer::Send(privateReply)});
    ToolRun refused = AskArinStyle(arin);
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_EQ(refused.out, privateReply);
    // The private address is refused because the first server was not in a private network. No
    // connection is tried.
    EXPECT_EQ(refused.err, "tovrel-whois-query: referral to 10.0.0.1 not followed: it leads to the private address "
                           "10.0.0.1, and the first server was not in such a network\n");
}

}  // namespace
