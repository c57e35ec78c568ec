#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// The environment of a run: the locale, and the resolver that sends every name to loopback. The
// sanitizer runtime is told not to insist on coming first, as the resolver is preloaded.
std::vector<std::string> Environment(const std::string& locale, const std::string& namesFile) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LC_ALL=" + locale,
            std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH,
            "TOVREL_RESOLVED_NAMES=" + namesFile,
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                ":verify_asan_link_order=0"};
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WhoisQueryIdn : public ::testing::Test {
protected:
    // A registry's name must never reach the system's resolver: stop here unless the loopback
    // resolver is loaded into the tool (it starts the names file).
    void SetUp() override {
        std::remove(namesFile.c_str());
        RunTool(WhoisQuery, {"--help"}, {}, Environment("C.UTF-8", namesFile));
        ASSERT_TRUE(std::ifstream(namesFile).is_open()) << "the loopback resolver is not in place";
    }
    ~WhoisQueryIdn() override { std::remove(namesFile.c_str()); }

    // The tool with no -h, so that it chooses the server itself, and the loopback server's port.
    ToolRun Query(const std::string& name, const std::string& locale = "C.UTF-8",
                  std::vector<std::string> options = {"--verbose"}) {
        std::vector<std::string> arguments = {"-p", Port(), "-t", "300", "--output", "raw"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("--");  // a name may start with a hyphen
        arguments.push_back(name);
        return RunTool(WhoisQuery, arguments, {}, Environment(locale, namesFile));
    }

    std::string Port() const { return std::to_string(server.Port()); }

    LoopbackServer server{{LoopbackServer::Send("ok\n")}};
    const std::string namesFile =
        ::testing::TempDir() + "resolved-names-" + std::to_string(::getpid());
};

struct NameCase {
    const char* typed;      // as typed in a UTF-8 terminal
    std::string queryLine;  // the bytes on the wire
    std::string host;       // the server chosen
};

// The A-labels were worked out apart from the code under test (UTS #46 mapping by hand, RFC 3492
// Punycode per label).
const std::vector<NameCase> NameCases = {
    {"日本語.jp", "xn--wgv71a119e.jp\r\n", "whois.jprs.jp"},
    {"東京大学.jp", "xn--1lq68wkwbj6u.jp\r\n", "whois.jprs.jp"},
    // DENIC's own form goes with the ASCII name.
    {"münchen.de", "-T dn,ace xn--mnchen-3ya.de\r\n", "whois.denic.de"},
    {"ＥＸＡＭＰＬＥ．ＪＰ", "example.jp\r\n", "whois.jprs.jp"},
    {"ドメイン名例。ｊｐ", "xn--eckwd4c7cu47r2wf.jp\r\n", "whois.jprs.jp"},
    {"example.co.jp/e", "example.co.jp/e\r\n", "whois.jprs.jp"},
    {"example.org/E", "example.org/E\r\n", "whois.publicinterestregistry.org"},
    {"日本語.jp/e", "xn--wgv71a119e.jp/e\r\n", "whois.jprs.jp"},
    // No dot: an organisation's name goes as typed, in UTF-8, to IANA as no table entry holds it.
    {"株式会社日本レジストリサービス", "株式会社日本レジストリサービス\r\n", "whois.iana.org"},
    // An invalid label (a leading hyphen) goes as typed.
    {"-日本語.jp", "-日本語.jp\r\n", "whois.jprs.jp"},
};

TEST_F(WhoisQueryIdn, AskedInTheAsciiFormAtTheServerOfItsEnding) {
    for (std::size_t i = 0; i < NameCases.size(); ++i) {
        const NameCase& c = NameCases[i];
        SCOPED_TRACE(c.typed);
        ToolRun run = Query(c.typed);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "ok\n");
        EXPECT_EQ(server.WaitForQuery(i), c.queryLine);
        EXPECT_EQ(ReadAll(namesFile), c.host + "\n");
        EXPECT_TRUE(run.err.starts_with("tovrel-whois-query: server " + c.host + " port " +
                                        Port() + "\n"))
            << run.err;
    }
}

TEST_F(WhoisQueryIdn, AUtf8NameIsReadAsUtf8WhateverTheLocale) {
    // In the C locale too the UTF-8 bytes of 日本語.jp are the name they spell.
    ToolRun run = Query("日本語.jp", "C", {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(server.WaitForQuery(0), "xn--wgv71a119e.jp\r\n");
    EXPECT_EQ(ReadAll(namesFile), "whois.jprs.jp\n");
    EXPECT_EQ(run.err, "");
    // Bytes that are not UTF-8 (日本 in EUC-JP) are no text in the C locale: they go as they are.
    ToolRun euc = Query("\xc6\xfc\xcb\xdc.jp", "C", {});
    EXPECT_EQ(euc.exitCode, 0) << euc.err;
    EXPECT_EQ(server.WaitForQuery(1), "\xc6\xfc\xcb\xdc.jp\r\n");
}

TEST_F(WhoisQueryIdn, VerboseShowsTheExactQueryLineSafely) {
    struct Case {
        std::vector<std::string> options;
        std::string name;
        std::string queryLine;
        std::string err;
    };
    const std::string serverLine =
        "tovrel-whois-query: server whois.jprs.jp port " + Port() + "\ntovrel-whois-query: no proxy\n";
    const std::vector<Case> cases = {
        {{"--verbose"}, "日本語.jp", "xn--wgv71a119e.jp\r\n",
         serverLine + "tovrel-whois-query: query line \"xn--wgv71a119e.jp\\r\\n\"\n"},
        // A name that goes as typed shows its bytes; a C1 control never reaches the terminal (a
        // name with a C0 control is not sent at all).
        {{"--verbose"}, "\"\\x\xc2\x9b" "31m 山.jp", "\"\\x\xc2\x9b" "31m 山.jp\r\n",
         serverLine +
             "tovrel-whois-query: query line "
             "\"\\\"\\\\x\\xc2\\x9b31m \\xe5\\xb1\\xb1.jp\\r\\n\"\n"},
        {{"--verbose", "-h", "\tLOCALHOST\x7f "}, "x.jp", "x.jp\r\n",
         "tovrel-whois-query: server LOCALHOST\\x7f port " + Port() +
             "\ntovrel-whois-query: no proxy\ntovrel-whois-query: query line \"x.jp\\r\\n\"\n"},
        {{}, "日本語.jp", "xn--wgv71a119e.jp\r\n", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ToolRun run = Query(c.name, "C.UTF-8", c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(server.WaitForQuery(i), c.queryLine);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(WhoisQueryIdn, VerboseComesBeforeAFailedQuery) {
    server.SetScript({LoopbackServer::StayOpen()});
    ToolRun run = Query("ＥＸＡＭＰＬＥ．ＪＰ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tovrel-whois-query: server whois.jprs.jp port " + Port() +
                           "\ntovrel-whois-query: no proxy"
                           "\ntovrel-whois-query: query line \"example.jp\\r\\n\"\n"
                           "tovrel-whois-query: whois.jprs.jp port " + Port() +
                               ": no answer within 0.3 s\n");
}

}  // namespace
