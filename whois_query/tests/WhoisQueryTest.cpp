/*
 * Tests TIdWhois against a scripted loopback server. Each test builds the server from send, pause,
 * close, stay-open and reset steps, points a fresh component at it through Aim, and calls Query.
 * It then checks the returned bytes or the exception raised, and often that the component is
 * disconnected afterwards. FaultySocketApi is swapped in where resolver calls must be counted, and
 * the last test drives TIdTCPClient directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultySocketApi.h"
#include "WhoisTestSupport.h"

namespace {

using Server = LoopbackServer;

// Builds the 256 values 0 through 255 in order, so a reply carries NUL, CR, LF and high bytes that
// any text or line handling would alter.
std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes;
}

TEST(WhoisQuery, StartsWithTheRegistrySettings) {
    TIdWhois whois;
    EXPECT_EQ(whois.Host(), "whois.internic.net");
    EXPECT_EQ(whois.Port(), 43);
    EXPECT_EQ(whois.ReadTimeout(), 0);
    EXPECT_EQ(whois.ConnectTimeout(), 0);
    EXPECT_FALSE(whois.TryEveryAddress());
    EXPECT_FALSE(whois.Connected());
}

TEST(WhoisQuery, ReturnsTheReplyByteForByte) {
    // The blank line and the stray "\r\n\n\r" tail make any line-ending conversion or trimming
    // change the result.
    const std::string reply = "Domain Name: EXAMPLE.COM\r\n\r\n" + EveryByteValue() + "\r\n\n\r";
    Server server({Server::Send(reply)});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(whois.Query("example.com"), reply);
    EXPECT_FALSE(whois.Connected());
}

TEST(WhoisQuery, ReturnsAnEmptyReplyWhenTheServerClosesAtOnce) {
    Server server({Server::Close()});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(whois.Query("example.com"), "");
}

TEST(WhoisQuery, ReturnsLongRepliesWhole) {
    // Sizes sit at 32768 and one past it, then grow to 6 MiB plus 7. Each size seeds its own
    // bytes, so a reply stitched from wrong chunks cannot match.
    for (std::size_t size : {std::size_t{32768}, std::size_t{32769}, std::size_t{100000},
                             std::size_t{1} << 20, (std::size_t{6} << 20) + 7}) {
        SCOPED_TRACE(size);
        const std::string sent = PseudoRandomBytes(size, static_cast<std::uint32_t>(size));
        Server server({Server::Send(sent)});
        TIdWhois whois;
        Aim(whois, server);
        const std::string reply = whois.Query("example.com");
        EXPECT_EQ(reply, sent);
        // Growth stays geometric without overshooting: less than twice the reply is held.
        EXPECT_LT(reply.capacity(), 2 * size);
    }
}

TEST(WhoisQuery, JoinsPiecesSentWithPausesShorterThanTheWait) {
    // Each 60 ms pause is under Aim's default 300 ms wait, so the reader must keep waiting and
    // join the pieces. The embedded NUL means the join has to go by length: 6 + 2 + 6 = 14 bytes.
    Server server({Server::Send("first "), Server::Pause(60), Server::Send(std::string("\0 ", 2)),
                   Server::Pause(60), Server::Send("last\r\n")});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(whois.Query("example.com"), std::string("first \0 last\r\n", 14));
}

TEST(WhoisQuery, TakesADrippingReplyWhole) {
    std::vector<Server::Step> drip;
    for (char byte : std::string("0123456789")) {
        drip.push_back(Server::Send(std::string(1, byte)));
        drip.push_back(Server::Pause(100));
    }
    Server server(drip);
    TIdWhois whois;
    // Ten 100 ms pauses add up to about a second, beyond the 300 ms default, so a 2000 ms wait is
    // passed.
    Aim(whois, server, 2000);
    EXPECT_EQ(whois.Query("example.com"), "0123456789");
}

TEST(WhoisQuery, WaitsWithoutLimitWhenReadTimeoutIsZero) {
    Server server({Server::Pause(400), Server::Send("late answer")});
    TIdWhois whois;
    // The 400 ms pause would exceed the 300 ms default, so this only passes if 0 removes the
    // limit.
    Aim(whois, server, 0);
    EXPECT_EQ(whois.Query("example.com"), "late answer");
}

// The data arrives, but the close never does, so the wait after it must run out.
TEST(WhoisQuery, TimesOutOnAServerThatAnswersButStaysOpen) {
    Server server({Server::Send("an answer that never ends"), Server::StayOpen()});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(QueryFailure<EIdReadTimeout>(whois), "Read Timeout");
}

TEST(WhoisQuery, TimesOutOnASilentServer) {
    Server server({Server::StayOpen()});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(QueryFailure<EIdReadTimeout>(whois), "Read Timeout");
}

TEST(WhoisQuery, ReportsAReset) {
    Server server({Server::Send("part of the answer"), Server::Reset()});
    TIdWhois whois;
    Aim(whois, server);
    EXPECT_EQ(QueryFailure<EIdSocketError>(whois), ConnectionReset);
}

// Takes a port on which nothing listens and connects to it directly instead of through Aim.
TEST(WhoisQuery, ReportsARefusedConnection) {
    TIdWhois whois;
    whois.SetHost("127.0.0.1");
    whois.SetPort(ClosedPort());
    try {
        whois.Query("example.com");
        ADD_FAILURE() << "the query raised nothing";
    } catch (const EIdSocketError& error) {
        EXPECT_EQ(error.Message(), ConnectionRefused);
        // The code here is the same number that appears in the ConnectionRefused message.
        EXPECT_EQ(error.LastError(), 10061);
    }
    EXPECT_FALSE(whois.Connected());
}

TEST(WhoisQuery, SendsTheTextUnchangedWithCrLf) {
    // Covers empty, high-byte, escape-sequence, whitespace-padded and NUL-holding texts; each must
    // arrive with only CR LF appended.
    const std::vector<std::string> texts = {
        "example.com", "", "\x93\xfa\x96\x7b.jp", "\x1b$B$3\x1b(J \x80\xff", " padded\t ",
        std::string("nul\0inside", 10)};
    Server server({Server::Close()});
    TIdWhois whois;
    Aim(whois, server);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        whois.Query(texts[i]);
        // WaitForQuery(i) returns the i-th request the server received, so each query must open a
        // new connection.
        EXPECT_EQ(server.WaitForQuery(i), texts[i] + "\r\n");
    }
}

TEST(WhoisQuery, ReachesLiteralHostsWithoutTheResolver) {
    // Case variants of localhost and dotted addresses written with leading zeros; none of them may
    // cost a resolver call.
    const std::vector<std::string> hosts = {"LOCALHOST", "localhost", "lOcAlHoSt", "127.0.0.1",
                                            "127.000.000.001", "0127.0.00.1"};
    Server server({Server::Send("here")});
    FaultySocketApi api;
    TIdWhois whois(api);
    Aim(whois, server);
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(hosts[i]);
        whois.SetHost(hosts[i]);
        EXPECT_EQ(whois.Query("example.com"), "here");
        EXPECT_EQ(server.WaitForQuery(i), "example.com\r\n");
    }
    EXPECT_EQ(api.CountOf(FaultySocketApi::Call::GetAddrInfo), 0);
}

// Each failing script is followed by a working one, so a failed query must not leave state behind
// that breaks the next.
TEST(WhoisQuery, WorksAgainAfterEveryKindOfFailure) {
    const std::vector<std::vector<Server::Step>> failing = {
        {Server::Send("open"), Server::StayOpen()},
        {Server::StayOpen()},
        {Server::Reset()},
        {Server::Send("partial"), Server::Reset()},
    };
    // Starts with an empty script; every case sets its own through SetScript.
    Server server({});
    TIdWhois whois;
    Aim(whois, server, 200);
    for (const auto& script : failing) {
        server.SetScript(script);
        EXPECT_THROW(whois.Query("example.com"), EIdException);
        EXPECT_FALSE(whois.Connected());
        server.SetScript({Server::Send("fine")});
        EXPECT_EQ(whois.Query("example.com"), "fine");
    }
    // A refused connection is checked last, then the port is restored to prove the component
    // recovers from that as well.
    whois.SetPort(ClosedPort());
    EXPECT_THROW(whois.Query("example.com"), EIdSocketError);
    whois.SetPort(server.Port());
    EXPECT_EQ(whois.Query("example.com"), "fine");
}

// A second Connect while connected raises EIdAlreadyConnected and must leave the first connection
// open.
TEST(TIdTCPClient, RefusesASecondConnect) {
    Server server({Server::StayOpen()});
    TIdTCPClient client;
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.Connect();
    try {
        client.Connect();
        ADD_FAILURE() << "the second connect raised nothing";
    } catch (const EIdAlreadyConnected& error) {
        EXPECT_EQ(error.Message(), "Already connected.");
    }
    EXPECT_TRUE(client.Connected());
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
}

}  // namespace
