// tovrel-whois-query's record forms (--output json and brief), saved replies (--reply-file) and
// names as users type them (URLs, mail addresses, host names), against loopback servers only.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "JprsReplySample.h"
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "RegistryReplies.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;
// Environment for runs whose output depends on the locale.
const std::vector<std::string> Utf8Locale = {"LC_ALL=C.UTF-8"};

// A registry's reply in the ICANN gTLD layout.
const std::string GtldReply =
    "Domain Name: EXAMPLE.COM\r\n"
    "Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n"
    "Creation Date: 1995-08-14T04:00:00Z\r\n"
    "Registry Expiry Date: 2025-08-13T04:00:00Z\r\n"
    "Registrar: Example Registrar, Inc.\r\n"
    "Registrar IANA ID: 376\r\n"
    "Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited\r\n"
    "Name Server: A.IANA-SERVERS.NET\r\n"
    "DNSSEC: unsigned\r\n";

// An autnum document whose range starts at 64496. The test writes it with leading whitespace to
// show that RDAP is still recognised.
const std::string AutnumDocument =
    R"({"objectClassName":"autnum","handle":"AS64496","startAutnum":64496,"endAutnum":64511,)"
    R"("name":"EXAMPLE-AS","country":"JP"})";

// The output must be exactly one line ending in a newline. Parsing with exceptions off returns a
// discarded value on bad JSON instead of throwing.
nlohmann::json Parsed(const std::string& out) {
    EXPECT_TRUE(out.ends_with('\n')) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    return nlohmann::json::parse(out, nullptr, false);
}

// Each test writes at most one reply file, named after the test, and the destructor removes it.
class SavedReply : public testing::Test {
protected:
    std::string Saved(const std::string& text) {
        // Binary mode keeps the reply's CRLF line ends byte for byte.
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    ~SavedReply() override { std::remove(path_.c_str()); }

    std::string path_ = testing::TempDir() + "saved-reply-" +
                        testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(SavedReply, AWhoisReplyIsReadAsFromTheTablesServerInEveryForm) {
    const std::string file = Saved(GtldReply);
    ToolRun run = RunTool(WhoisQuery, {"--reply-file", file, "--output", "json", "example.com"}, {}, Utf8Locale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json record = Parsed(run.out);
    EXPECT_EQ(record["query"], "example.com");
    EXPECT_EQ(record["kind"], "domain");
    EXPECT_EQ(record["verdict"], "registered");
    // With no -h, the reply is credited to the table's server for .com on port 43.
    EXPECT_EQ(record["sources"], nlohmann::json::parse(R"([{"protocol":"whois","server":"whois.internic.net","port":43}])"));
    EXPECT_EQ(record["domain"]["expires"], "2025-08-13T04:00:00Z");
    // Evidence pairs the server with the reply line the value was read from.
    EXPECT_EQ(record["evidence"]["domain.expires"],
              "whois.internic.net: Registry Expiry Date: 2025-08-13T04:00:00Z");

    // -h names the server it is read as from; standard input serves as the file.
    run = RunTool(WhoisQuery, {"-h", "whois.example.net", "--reply-file", "-", "--output=json", "example.com"},
                  GtldReply, Utf8Locale);
    EXPECT_EQ(Parsed(run.out)["sources"][0]["server"], "whois.example.net");

    // Raw and default text output both give the reply back unchanged, CRLF included.
    run = RunTool(WhoisQuery, {"--reply-file", file, "--output", "raw", "example.com"});
    EXPECT_EQ(run.out, GtldReply);
    run = RunTool(WhoisQuery, {"--reply-file", file, "example.com"}, {}, Utf8Locale);
    EXPECT_EQ(run.out, GtldReply);
    run = RunTool(WhoisQuery, {"--reply-file", file, "--output", "brief", "example.com"}, {}, Utf8Locale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Brief output pads each label to a fixed column.
    EXPECT_NE(run.out.find("verdict       registered\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("expires       2025-08-13T04:00:00Z\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("DNSSEC        unsigned\n"), std::string::npos) << run.out;
}

// The .jp registry's table says UTF-8; a copy in JIS, EUC-JP or Shift_JIS is read by its bytes,
// printed as the UTF-8 one and read into the same record.
TEST_F(SavedReply, EveryJapaneseCodeOfAJprsReplyGivesOneRecord) {
    // Both argument lists read standard input as if from the .jp server. The first asks for the
    // record, and the second for the reply as text in the run's locale.
    const std::vector<std::string> json = {"-h", "whois.jprs.jp", "--reply-file", "-", "--output", "json",
                                           "example-shop.jp"};
    const std::vector<std::string> locale = {"-h", "whois.jprs.jp", "--reply-file", "-", "example-shop.jp"};
    const std::string utf8(JprsReplySample);
    ToolRun run = RunTool(WhoisQuery, json, utf8, Utf8Locale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json record = Parsed(run.out);
    EXPECT_EQ(record["verdict"], "registered");
    EXPECT_EQ(record["domain"]["created"], "2015-04-20");
    EXPECT_EQ(record["contacts"][0]["name"], "例示商店株式会社");
    for (const char* code : {"ISO-2022-JP", "EUC-JP", "SHIFT_JIS"}) {
        SCOPED_TRACE(code);
        // The same sample is converted into each code before it is fed in.
        const std::string copy = Encoded(JprsReplySample, code);
        run = RunTool(WhoisQuery, json, copy, Utf8Locale);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Every code must give the very record parsed from the UTF-8 copy.
        EXPECT_EQ(Parsed(run.out), record);
        run = RunTool(WhoisQuery, locale, copy, Utf8Locale);
        // The text form prints the converted copy back as the original UTF-8 bytes.
        EXPECT_EQ(run.out, utf8);
    }
}

TEST_F(SavedReply, AnRdapDocumentIsReadAsRdap) {
    const std::string file = Saved("\n  " + AutnumDocument);
    ToolRun run = RunTool(WhoisQuery, {"--reply-file", file, "--output", "json", "AS64496"}, {}, Utf8Locale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json record = Parsed(run.out);
    EXPECT_EQ(record["kind"], "asn");
    EXPECT_EQ(record["asn"]["start"], 64496);
    EXPECT_EQ(record["sources"][0]["protocol"], "rdap");
    // For a saved document, the source URL is the file's path.
    EXPECT_EQ(record["sources"][0]["url"], file);

    run = RunTool(WhoisQuery, {"--reply-file", file, "--output", "raw", "AS64496"});
    EXPECT_EQ(run.out, "\n  " + AutnumDocument + "\n");  // as an answer's documents, each ending a line
    // JSON that is no RDAP object is a WHOIS reply like any other text.
    run = RunTool(WhoisQuery, {"--reply-file", "-", "--output", "json", "example.com"}, "{\"a\": 1}\n", Utf8Locale);
    EXPECT_EQ(Parsed(run.out)["sources"][0]["protocol"], "whois");
}

TEST_F(SavedReply, AFileThatCannotBeReadEndsTheRunWithItsReason) {
    ToolRun run = RunTool(WhoisQuery, {"--reply-file", path_ + ".missing", "example.com"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The run ends with exit code 1, and the system's reason for the failed open follows the path.
    EXPECT_EQ(run.err, "tovrel-whois-query: " + path_ + ".missing: No such file or directory\n");
}

TEST(WhoisQueryRecord, ALookupOverLoopbackGivesOneRecordLineWithItsServer) {
    LoopbackServer server({LoopbackServer::Send(GtldReply)});
    const std::string port = std::to_string(server.Port());
    // The name typed is narrowed to its registered domain. The note on stderr says which name was
    // asked.
    ToolRun run = RunTool(WhoisQuery, {"-h", "127.0.0.1", "-p", port, "--output", "json", "www.example.com"},
                          {}, Utf8Locale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "tovrel-whois-query: asking example.com for www.example.com\n");
    nlohmann::json record = Parsed(run.out);
    EXPECT_EQ(record["query"], "www.example.com");
    EXPECT_EQ(record["name"], "example.com");
    // The port is recorded as a number, not a string.
    EXPECT_EQ(record["sources"][0], nlohmann::json::parse(R"({"protocol":"whois","server":"127.0.0.1","port":)" + port + "}"));
}

TEST(WhoisQueryRecord, AFailedLookupIsUnknownWithItsError) {
    RefusingPort refusing;
    const std::string port = std::to_string(refusing.Port());
    // The refusing port makes the connection fail at once.
    ToolRun run = RunTool(WhoisQuery, {"-h", "127.0.0.1", "-p", port, "--output", "json", "example.com"},
                          {}, Utf8Locale);
    EXPECT_EQ(run.exitCode, 1);
    // A failed lookup still prints its one-line record, with the verdict "unknown" and the error
    // text, and the exit code is 1.
    nlohmann::json record = Parsed(run.out);
    EXPECT_EQ(record["verdict"], "unknown");
    EXPECT_TRUE(record["error"].is_string() && !record["error"].get<std::string>().empty()) << run.out;
    EXPECT_EQ(record["sources"][0]["port"], refusing.Port());
    EXPECT_FALSE(run.err.empty());
}

// The names a user types, as --dry-run shows them asked; stable suffixes only.
TEST(WhoisQueryRecord, NamesAsTypedAreAskedAsTheirRegisteredDomain) {
    struct Case {
        std::vector<std::string> arguments;
        std::string query;  // the query line asked
        std::string err;
    };
    const Case cases[] = {
        {{"https://www.example.co.uk/path"}, "example.co.uk",
         "tovrel-whois-query: asking example.co.uk for https://www.example.co.uk/path\n"},
        {{"user@example.com"}, "example.com", "tovrel-whois-query: asking example.com for user@example.com\n"},
        {{"mailto:user@example.com"}, "example.com",
         "tovrel-whois-query: asking example.com for mailto:user@example.com\n"},
        {{"www.example.com"}, "example.com", "tovrel-whois-query: asking example.com for www.example.com\n"},
        {{"example.com"}, "example.com", ""},
        {{"--exact", "www.example.co.uk"}, "www.example.co.uk", ""},
        {{"192.0.2.1"}, "192.0.2.1", ""},
        {{"AS64496"}, "AS64496", ""},
    };
    for (const Case& c : cases) {
        // --dry-run prints the plan without connecting, and --no-rdap keeps that plan on port 43.
        std::vector<std::string> arguments = {"--dry-run", "--no-rdap"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ToolRun run = RunTool(WhoisQuery, arguments, {}, Utf8Locale);
        // The query line is matched with a newline on each side, so it cannot be the first line of
        // the plan.
        EXPECT_NE(run.out.find("\nquery: " + c.query + "\n"), std::string::npos) << c.arguments.back() << run.out;
        EXPECT_EQ(run.err, c.err) << c.arguments.back();
    }
}

}  // namespace
