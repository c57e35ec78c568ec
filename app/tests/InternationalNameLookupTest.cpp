#include "LookupCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeWindow.h"
#include "IdWhois.h"
#include "LoopbackServer.h"

namespace {

// Every name the client resolves is written down and answered with the loopback address, so a
// lookup with Auto ticked shows the registry it chose and still reaches the test's server.
class RoutingSocketApi : public SocketApi {
public:
    int GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                    addrinfo** result) override {
        resolved.push_back(node != nullptr ? node : "");
        return SocketApi::GetAddrInfo("127.0.0.1", service, hints, result);
    }

    std::vector<std::string> resolved;
};

constexpr const char* PreviousHost = "whois.previous.example";

struct NameCase {
    const char* typed;     // what the user typed, for the trace
    std::string search;    // the search box, in Shift_JIS
    std::string queryLine; // the bytes on the wire
    std::string host;      // the server asked with Auto ticked
};

// The A-labels were worked out apart from the code under test (UTS #46 mapping by hand, RFC 3492
// Punycode per label).
const std::vector<NameCase> NameCases = {
    {"日本語.jp", "\x93\xfa\x96{\x8c\xea.jp", "xn--wgv71a119e.jp\r\n", JpWhoisHost},
    {"東京大学.jp", "\x93\x8c\x8b\x9e\x91\xe5\x8aw.jp", "xn--1lq68wkwbj6u.jp\r\n", JpWhoisHost},
    // The box's code page has no ü: the window holds "m?nchen.de", which goes as today, to the
    // registry of its ending.
    {"münchen.de", "m?nchen.de", "m?nchen.de\r\n", "whois.denic.de"},
    {"ＥＸＡＭＰＬＥ．ＪＰ", "\x82" "d\x82w\x82`\x82l\x82o\x82k\x82" "d\x81" "D\x82i\x82o",
     "example.jp\r\n", JpWhoisHost},
    {"ドメイン名例。ｊｐ", "\x83h\x83\x81\x83" "C\x83\x93\x96\xbc\x97\xe1\x81" "B\x82\x8a\x82\x90",
     "xn--eckwd4c7cu47r2wf.jp\r\n", JpWhoisHost},
    {"ｅｘａｍｐｌｅ．ｃｏｍ",
     "\x82\x85\x82\x98\x82\x81\x82\x8d\x82\x90\x82\x8c\x82\x85\x81" "D\x82\x83\x82\x8f\x82\x8d",
     "example.com\r\n", DefaultWhoisHost},
    // The request for an English reply stays on the wire; the ending is read before it.
    {"example.co.jp/e", "example.co.jp/e", "example.co.jp/e\r\n", JpWhoisHost},
    {"example.org/E", "example.org/E", "example.org/E\r\n", OrgWhoisHost},
    {"日本語.jp/E", "\x93\xfa\x96{\x8c\xea.jp/E", "xn--wgv71a119e.jp/E\r\n", JpWhoisHost},
    // No dot: an organisation's name goes as today, in Shift_JIS.
    {"株式会社日本レジストリサービス",
     "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x93\xfa\x96{\x83\x8c\x83W\x83X\x83g\x83\x8a\x83T\x81[\x83r\x83X",
     "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x93\xfa\x96{\x83\x8c\x83W\x83X\x83g\x83\x8a\x83T\x81[\x83r\x83X\r\n",
     PreviousHost},
    // An invalid label (a leading hyphen) goes as today, and so is its ending read.
    {"-日本語.jp", "-\x93\xfa\x96{\x8c\xea.jp", "-\x93\xfa\x96{\x8c\xea.jp\r\n", JpWhoisHost},
    // A Shift_JIS text that does not decode (a lead byte before ".") goes as today.
    {"broken 日本", "\x93\xfa\x96.jp", "\x93\xfa\x96.jp\r\n", JpWhoisHost},
    {"example.jp", "example.jp", "example.jp\r\n", JpWhoisHost},
};

class InternationalNameLookup : public ::testing::Test {
protected:
    LoopbackServer server{{LoopbackServer::Send("ok\n")}};
};

TEST_F(InternationalNameLookup, AutoAsksTheRegistryOfTheAsciiForm) {
    for (std::size_t i = 0; i < NameCases.size(); ++i) {
        const NameCase& c = NameCases[i];
        SCOPED_TRACE(c.typed);
        RoutingSocketApi routing;
        FakeWindow window(routing);
        window.search = c.search;
        window.server = "";
        window.whois.SetHost(PreviousHost);
        window.whois.SetPort(server.Port());
        RunLookup(window);
        EXPECT_EQ(server.WaitForQuery(i), c.queryLine);
        EXPECT_EQ(routing.resolved, std::vector<std::string>{c.host});
        EXPECT_EQ(window.whois.Host(), c.host);
        // The box keeps what the user typed.
        EXPECT_EQ(window.search, c.search);
        EXPECT_EQ(window.memo, "ok\r\n");
    }
}

TEST_F(InternationalNameLookup, TypedServerIsAskedInTheAsciiForm) {
    RoutingSocketApi routing;
    FakeWindow window(routing);
    window.autoChecked = false;
    window.search = "\x93\xfa\x96{\x8c\xea.jp/e";  // 日本語.jp/e
    window.server = "whois.typed.example";
    window.whois.SetPort(server.Port());
    RunLookup(window);
    EXPECT_EQ(server.WaitForQuery(0), "xn--wgv71a119e.jp/e\r\n");
    EXPECT_EQ(routing.resolved, std::vector<std::string>{"whois.typed.example"});
    EXPECT_EQ(window.search, "\x93\xfa\x96{\x8c\xea.jp/e");
}

}  // namespace
