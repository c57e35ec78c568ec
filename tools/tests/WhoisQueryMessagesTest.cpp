// The tool's messages for each kind of failure: the program's name, the server, the reason, on
// one line; with --output json the record's "error" is that line without the name, and
// "error_kind" its kind.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EndlessServer.h"
#include "FullBacklogListener.h"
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

}  // namespace
