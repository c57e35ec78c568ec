#include "LookupCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "IdExceptions.h"
#include "IdWhois.h"
#include "LoopbackServer.h"

namespace {

// Real sockets, with each connect written into the window's call log.
class RecordingSocketApi : public SocketApi {
public:
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        if (log != nullptr) log->push_back("Connect");
        return SocketApi::Connect(fd, address, length);
    }

    std::vector<std::string>* log = nullptr;
};

// No name is resolved and no connection made: the resolver knows no name and every connect is
// refused, so a lookup whose host a registry's name is fails at once.
class OfflineSocketApi : public SocketApi {
public:
    int GetAddrInfo(const char* node, const char*, const addrinfo*, addrinfo**) override {
        resolved.push_back(node != nullptr ? node : "");
        return EAI_NONAME;
    }
    int Connect(int, const sockaddr*, socklen_t) override {
        errno = ECONNREFUSED;
        return -1;
    }

    std::vector<std::string> resolved;
};

const std::vector<std::string> LookupCalls = {
    "SetSearchText", "SetServerText", "ClearMemo", "AddMemoLine serching", "RepaintMemo",
    "AutoChecked",   "Connect",       "SetMemoText",
};

// A window with Auto cleared whose server box names the loopback server.
class RunLookupTest : public ::testing::Test {
protected:
    RunLookupTest() {
        api.log = &window.calls;
        window.autoChecked = false;
        window.server = "127.0.0.1";
        window.search = "example.jp";
        window.whois.SetPort(server.Port());
        window.whois.SetReadTimeout(300);
    }

    LoopbackServer server{{LoopbackServer::Send("ok\n")}};
    RecordingSocketApi api;
    FakeWindow window{api};
};

TEST_F(RunLookupTest, MessageStopsBeforeTheMemo) {
    struct Case {
        std::string search;
        std::string server;
        bool autoChecked;
        std::string searchAfter;
        std::string serverAfter;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"   ", "", true, "", "",
         {"SetSearchText", "SetServerText", "ShowMessage Enter Serch Domain"}},
        // The search text is tested first.
        {"", "", false, "", "",
         {"SetSearchText", "SetServerText", "ShowMessage Enter Serch Domain"}},
        {"\texample.jp ", " \t", false, "example.jp", "",
         {"SetSearchText", "SetServerText", "AutoChecked", "ShowMessage Enter Whois Server"}},
        // The server box is stripped even while Auto is ticked.
        {"\r\n", "\t whois.example \r\n", true, "", "whois.example",
         {"SetSearchText", "SetServerText", "ShowMessage Enter Serch Domain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search + "|" + c.server);
        window.search = c.search;
        window.server = c.server;
        window.autoChecked = c.autoChecked;
        window.memo = "previous result\r\n";
        window.calls.clear();
        RunLookup(window);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(window.search, c.searchAfter);
        EXPECT_EQ(window.server, c.serverAfter);
        EXPECT_EQ(window.memo, "previous result\r\n");
    }
}

TEST_F(RunLookupTest, ServerTextIsTheHostAndSerchingShowsBeforeTheQuery) {
    window.search = "\x81\x40" "example.jp\t";  // a full-width space is text, not blank
    window.server = " 127.0.0.1\t";
    RunLookup(window);
    EXPECT_EQ(window.calls, LookupCalls);
    EXPECT_EQ(window.search, "\x81\x40" "example.jp");
    EXPECT_EQ(window.server, "127.0.0.1");
    EXPECT_EQ(window.whois.Host(), "127.0.0.1");
    EXPECT_EQ(server.WaitForQuery(0), "\x81\x40" "example.jp\r\n");
    EXPECT_EQ(window.memo, "ok\r\n");
}

TEST_F(RunLookupTest, HostTypedWithAutoOffServesTheNextAutoLookup) {
    RunLookup(window);
    window.autoChecked = true;
    window.server = "ignored.example";
    // An ending the server table does not list either.
    window.search = "example.invalid";
    window.memo.clear();
    RunLookup(window);
    EXPECT_EQ(window.whois.Host(), "127.0.0.1");
    EXPECT_EQ(server.WaitForQuery(1), "example.invalid\r\n");
    EXPECT_EQ(window.memo, "ok\r\n");
}

TEST_F(RunLookupTest, QueryErrorPassesThroughAndSerchingStays) {
    server.SetScript({LoopbackServer::StayOpen()});
    EXPECT_THROW(RunLookup(window), EIdReadTimeout);
    EXPECT_EQ(window.memo, "serching\r\n");
    EXPECT_EQ(window.whois.Host(), "127.0.0.1");
    EXPECT_EQ(window.calls.back(), "Connect");
}

TEST(RunLookupAuto, HostComesFromTheEndingOfTheStrippedName) {
    struct Case {
        std::string search;
        std::string hostBefore;
        std::string hostAfter;
    };
    const std::vector<Case> cases = {
        {"\texample.JP\t", DefaultWhoisHost, JpWhoisHost},
        {" example.org", DefaultWhoisHost, OrgWhoisHost},
        {"example.net\r\n", JpWhoisHost, DefaultWhoisHost},
        // A full-width space at the end stays, so the name no longer ends in JP.
        {"example.jp\x81\x40", "whois.previous.example", "whois.previous.example"},
        {" .jp ", "whois.previous.example", "whois.previous.example"},
        {"example.invalid", "whois.previous.example", "whois.previous.example"},
        // Other endings take the server table's host.
        {" example.de\t", JpWhoisHost, "whois.denic.de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        OfflineSocketApi offline;
        FakeWindow window(offline);
        window.search = c.search;
        window.server = " typed.example ";
        window.whois.SetHost(c.hostBefore);
        EXPECT_THROW(RunLookup(window), EIdSocketError);
        EXPECT_EQ(window.whois.Host(), c.hostAfter);
        EXPECT_EQ(offline.resolved, std::vector<std::string>{c.hostAfter});
        EXPECT_EQ(window.server, "typed.example");
        EXPECT_EQ(window.memo, "serching\r\n");
    }
}

struct JapaneseLine {
    const char* shiftJis;
    const char* euc;
};

// Lines in the layout of the .jp registry's replies, in both codes.
const JapaneseLine RegistryLines[] = {
    // Domain Information: [ドメイン情報]
    {"Domain Information: [\x83h\x83\x81\x83" "C\x83\x93\x8f\xee\x95\xf1]",
     "Domain Information: [\xa5\xc9\xa5\xe1\xa5\xa4\xa5\xf3\xbe\xf0\xca\xf3]"},
    // [登録者名]                      日本テスト登録株式会社
    {"[\x93o\x98^\x8e\xd2\x96\xbc]                      \x93\xfa\x96{\x83" "e\x83X\x83g\x93o\x98^\x8a\x94\x8e\xae\x89\xef\x8e\xd0",
     "[\xc5\xd0\xcf\xbf\xbc\xd4\xcc\xbe]                      \xc6\xfc\xcb\xdc\xa5\xc6\xa5\xb9\xa5\xc8\xc5\xd0\xcf\xbf\xb3\xf4\xbc\xb0\xb2\xf1\xbc\xd2"},
    // [名前]                          日本テスト登録　技術担当
    {"[\x96\xbc\x91O]                          \x93\xfa\x96{\x83" "e\x83X\x83g\x93o\x98^\x81@\x8bZ\x8fp\x92S\x93\x96",
     "[\xcc\xbe\xc1\xb0]                          \xc6\xfc\xcb\xdc\xa5\xc6\xa5\xb9\xa5\xc8\xc5\xd0\xcf\xbf\xa1\xa1\xb5\xbb\xbd\xd1\xc3\xb4\xc5\xf6"},
    // [登録年月日]                    2001/02/03
    {"[\x93o\x98^\x94N\x8c\x8e\x93\xfa]                    2001/02/03",
     "[\xc5\xd0\xcf\xbf\xc7\xaf\xb7\xee\xc6\xfc]                    2001/02/03"},
    // [有効期限]                      2025/02/28
    {"[\x97L\x8c\xf8\x8a\xfa\x8c\xc0]                      2025/02/28",
     "[\xcd\xad\xb8\xfa\xb4\xfc\xb8\xc2]                      2025/02/28"},
    // [状態]                          Active
    {"[\x8f\xf3\x91\xd4]                          Active",
     "[\xbe\xf5\xc2\xd6]                          Active"},
    // [最終更新]                      2024/03/01 01:05:05 (JST)
    {"[\x8d\xc5\x8fI\x8dX\x90V]                      2024/03/01 01:05:05 (JST)",
     "[\xba\xc7\xbd\xaa\xb9\xb9\xbf\xb7]                      2024/03/01 01:05:05 (JST)"},
    // Contact Information: [公開連絡窓口]
    {"Contact Information: [\x8c\xf6\x8aJ\x98" "A\x97\x8d\x91\x8b\x8c\xfb]",
     "Contact Information: [\xb8\xf8\xb3\xab\xcf\xa2\xcd\xed\xc1\xeb\xb8\xfd]"},
    // [電話番号]                      03-0000-0000
    {"[\x93" "d\x98" "b\x94\xd4\x8d\x86]                      03-0000-0000",
     "[\xc5\xc5\xcf\xc3\xc8\xd6\xb9\xe6]                      03-0000-0000"},
};

// A few KB of a WHOIS reply with Japanese, in Shift_JIS or EUC-JP.
std::string RegistryReply(bool euc, const std::string& lineEnd = "\n") {
    std::string reply = "[ WHOIS database of a test registry ]" + lineEnd;
    for (int record = 0; record < 8; ++record) {
        reply += "[Domain Name]                   EXAMPLE" + std::to_string(record) + ".JP";
        reply += lineEnd;
        for (const JapaneseLine& line : RegistryLines)
            reply += (euc ? line.euc : line.shiftJis) + lineEnd;
        reply += lineEnd;
    }
    return reply;
}

TEST_F(RunLookupTest, ReplyReachesTheMemoInTheRightCode) {
    struct Case {
        const char* name;
        std::string reply;
        std::string memo;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"JIS", "Name: \x1b$BF|K\\8l\x1b(B\n", "Name: \x93\xfa\x96\x7b\x8c\xea\r\n", false},
        {"EUC-JP", "Name: \xc6\xfc\xcb\xdc\xb8\xec\n", "Name: \x93\xfa\x96\x7b\x8c\xea\r\n", false},
        {"UTF-8", "Name: \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e M\xc3\xbcller caf\xc3\xa9\n",
         "Name: \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e M\xc3\xbcller caf\xc3\xa9\r\n", true},
        {"ASCII", "No match for \"EXAMPLE.JP\".\r\n", "No match for \"EXAMPLE.JP\".\r\n", false},
        {"empty", "", "", false},
        {"Shift_JIS, a few KB", RegistryReply(false), RegistryReply(false, "\r\n"), false},
        {"EUC-JP, a few KB", RegistryReply(true), RegistryReply(false, "\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetScript({LoopbackServer::Send(c.reply)});
        window.calls.clear();
        RunLookup(window);
        EXPECT_EQ(window.calls.back(), c.utf8 ? "SetMemoTextUtf8" : "SetMemoText");
        EXPECT_EQ(window.memo, c.memo);
    }
}

}  // namespace
