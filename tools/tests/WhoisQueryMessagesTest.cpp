// The tool's messages for each kind of failure: the program's name, the server, the reason, on
// one line; with --output json the record's "error" is that line without the name, and
// "error_kind" its kind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EndlessServer.h"
#include "FullBacklogListener.h"
#include "HttpsTestServer.h"
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

TEST(WhoisQueryMessages, EachFailureIsOneLineNamingTheServerAndTheReason) {
    RefusingPort refusing;
    FullBacklogListener backlog;
    LoopbackServer silent({LoopbackServer::StayOpen()});
    LoopbackServer breaking({LoopbackServer::Send(std::string(1234, 'x')), LoopbackServer::Pause(100),
                             LoopbackServer::Reset()});
    EndlessServer flood(std::string(4096, 'x'), 0);
    const auto at = [](int port) { return std::vector<std::string>{"-h", "127.0.0.1", "-p", std::to_string(port)}; };
    const auto local = [](int port) { return "127.0.0.1 port " + std::to_string(port); };
    struct Case {
        const char* what;
        std::vector<std::string> arguments;  // before the name
        std::string name;
        int exitCode;
        std::string line;  // after "tovrel-whois-query: "
        std::string kind;  // the record's error_kind; empty: the record has no error
    };
    const std::vector<Case> cases = {
        {"refused", at(refusing.Port()), "example.com", 1, local(refusing.Port()) + ": connection refused", "refused"},
        {"no address", {"-4", "-h", "::1", "-p", std::to_string(refusing.Port())}, "example.com", 1,
         "::1 port " + std::to_string(refusing.Port()) + ": name not found", "dns"},
        {"connect time-out", [&] { auto a = at(backlog.Port()); a.insert(a.end(), {"--connect-timeout", "300"}); return a; }(),
         "example.com", 1, local(backlog.Port()) + ": no connection within 0.3 s", "timeout"},
        {"read time-out", [&] { auto a = at(silent.Port()); a.insert(a.end(), {"-t", "300"}); return a; }(),
         "example.com", 1, local(silent.Port()) + ": no answer within 0.3 s", "timeout"},
        {"time limit", [&] { auto a = at(silent.Port()); a.insert(a.end(), {"--max-time", "0.3"}); return a; }(),
         "example.com", 1, local(silent.Port()) + ": the time limit of the lookup was reached", "limit"},
        {"proxy", {"--proxy", "socks5h://127.0.0.1:" + std::to_string(refusing.Port()), "-h", "whois.example.net"},
         "example.com", 1, "proxy 127.0.0.1:" + std::to_string(refusing.Port()) + ": connection refused", "proxy"},
        {"no service", {"--no-rdap"}, "example.aaa", 1,
         "the registry of .aaa offers no WHOIS service on port 43; nothing was asked", "input"},
        // What came is printed; the note says where it stopped. The record is read from it.
        {"reset", at(breaking.Port()), "example.com", 1, local(breaking.Port()) + ": connection reset after 1,234 bytes", ""},
        {"size limit", [&] { auto a = at(flood.Port()); a.insert(a.end(), {"--max-reply", "1K"}); return a; }(),
         "example.com", 1, local(flood.Port()) + ": the reply is longer than 1,024 bytes; it is cut there", ""},
        // Nothing is asked: no record either.
        {"empty name", at(refusing.Port()), "", 2, "empty name", ""},
        {"control character", at(refusing.Port()), "exam\x1bple.com", 2,
         "the name holds a control character; nothing was asked", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* output : {"raw", "json"}) {
            std::vector<std::string> arguments = c.arguments;
            arguments.insert(arguments.end(), {"--output", output, c.name});
            ToolRun run = RunTool(WhoisQuery, arguments, {}, {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=/nonexistent"});
            EXPECT_EQ(run.exitCode, c.exitCode) << output;
            EXPECT_EQ(run.err, "tovrel-whois-query: " + c.line + "\n") << output;
            if (std::string(output) != "json" || c.exitCode == 2) continue;
            const nlohmann::json record = nlohmann::json::parse(run.out, nullptr, false);
            ASSERT_TRUE(record.is_object()) << run.out;
            if (c.kind.empty()) {
                EXPECT_FALSE(record.contains("error")) << run.out;
                EXPECT_FALSE(record.contains("error_kind")) << run.out;
            } else {
                EXPECT_EQ(record.value("error", ""), c.line);
                EXPECT_EQ(record.value("error_kind", ""), c.kind);
            }
        }
    }
}

// An RDAP service that fails says so in the same form, the URL asked standing for the server.
TEST(WhoisQueryMessages, EachRdapFailureIsOneLineNamingTheUrlAndTheReason) {
    TestFolder folder;
    RefusingPort refusing;
    FullBacklogListener backlog;
    TestCertificate trusted = TestCertificate::Make(folder.Path(), "trusted", "IP:127.0.0.1");
    TestCertificate untrusted = TestCertificate::Make(folder.Path(), "untrusted", "IP:127.0.0.1");
    HttpsTestServer server(trusted, {
        {"/rdap/domain/failing.com", {{500, R"({"errorCode": 500, "title": "Database down"})"}}},
        {"/rdap/domain/garbled.com", {{200, "<html>maintenance</html>"}}},
    });
    HttpsTestServer stranger(untrusted, {});
    const std::string refused = "https://127.0.0.1:" + std::to_string(refusing.Port()) + "/rdap/";
    const std::string dropped = "https://127.0.0.1:" + std::to_string(backlog.Port()) + "/rdap/";
    ASSERT_EQ(mkdir((folder.Path() + "/tovrel-whois").c_str(), 0700), 0);
    std::ofstream(folder.Path() + "/tovrel-whois/rdap-services.json")
        << R"({"services": [[["com"], [")" << server.Base() << R"(/rdap/"]], [["net"], [")" << refused
        << R"("]], [["org"], [")" << dropped << R"("]], [["info"], [")" << stranger.Base() << R"(/rdap/"]]]})";
    struct Case {
        const char* name;
        std::string line;  // after "tovrel-whois-query: "; empty: only its start is known
        std::string start;
        std::string kind;
    };
    const std::vector<Case> cases = {
        {"failing.com", server.Base() + "/rdap/domain/failing.com: HTTP 500 Internal Server Error: Database down", "",
         "http"},
        {"garbled.com", server.Base() + "/rdap/domain/garbled.com: the answer is not JSON", "", "http"},
        {"refused.net", refused + "domain/refused.net: connection refused", "", "refused"},
        {"dropped.org", dropped + "domain/dropped.org: no connection within 0.3 s", "", "timeout"},
        // The library's words for a certificate say more than a kind would.
        {"stranger.info", "", stranger.Base() + "/rdap/domain/stranger.info: SSL", "tls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A short wait for the connection only where none is made: a handshake may take longer.
        const std::string wait = c.kind == "timeout" ? "300" : "10000";
        ToolRun run = RunTool(WhoisQuery,
                              {"--rdap", "--connect-timeout", wait, "--cacert", trusted.certificateFile,
                               "--rdap-bootstrap", server.Base() + "/bootstrap/", "--output", "json", c.name},
                              {},
                              {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder.Path() + "/cache",
                               "XDG_CONFIG_HOME=" + folder.Path(), "HOME=" + folder.Path()});
        EXPECT_EQ(run.exitCode, 1);
        const nlohmann::json record = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(record.is_object()) << run.out;
        const std::string error = record.value("error", "");
        EXPECT_EQ(record.value("error_kind", ""), c.kind);
        EXPECT_EQ(run.err, "tovrel-whois-query: " + error + "\n");
        if (!c.line.empty()) EXPECT_EQ(error, c.line);
        else EXPECT_TRUE(error.starts_with(c.start)) << error;
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
    }
}

}  // namespace
