// Where the record is what the user asked for, tovrel-whois-query asks RDAP first and port 43
// when RDAP gives no answer; the text output keeps asking port 43 first. The loopback HTTPS
// server serves the bootstrap and the records; the table's WHOIS servers are sent to a loopback
// server by the preloaded resolver.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HttpsTestServer.h"
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

std::string Domain(const std::string& name) {
    return R"({"rdapConformance": ["rdap_level_0"], "objectClassName": "domain", "ldhName": ")" + name +
           R"(", "events": [{"eventAction": "expiration", "eventDate": "2031-01-02T03:04:05Z"}]})";
}

const std::string WhoisReply =
    "Domain Name: HELD.COM\r\nRegistry Expiry Date: 2030-01-01T00:00:00Z\r\nRegistrar: Port 43 Registrar\r\n";

class WhoisQueryRdapFirst : public testing::Test {
protected:
    ToolRun Run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--rdap-bootstrap", server_.Base() + "/bootstrap/", "--cacert",
                                        certificate_.certificateFile, "-p", std::to_string(whois_.Port()),
                                        "--no-referral"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const char* asan = std::getenv("ASAN_OPTIONS");
        return RunTool(WhoisQuery, all, {},
                       {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path(), "HOME=" + folder_.Path(),
                        "XDG_CONFIG_HOME=" + folder_.Path(),
                        std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH,
                        "TOVREL_RESOLVED_NAMES=" + folder_.Path() + "/resolved",
                        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"});
    }
    std::size_t Asked(const std::string& path) const {
        const std::vector<std::string> requests = server_.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.starts_with(path + "\t"); });
    }
    // The WHOIS connections served so far, once the server has finished each.
    std::size_t WhoisAsked(std::size_t atLeast) {
        whois_.WaitForServed(atLeast, atLeast == 0 ? 0 : 5000);
        return whois_.ServedConnections();
    }
    std::string Url(const std::string& path) const { return server_.Base() + path; }
    std::string WhoisSource() const {
        return R"({"protocol":"whois","server":"whois.internic.net","port":)" + std::to_string(whois_.Port()) + "}";
    }

    TestFolder folder_;
    RefusingPort refusing_;
    LoopbackServer whois_{{LoopbackServer::Send(WhoisReply)}};
    TestCertificate certificate_ = TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1");
    HttpsTestServer server_{certificate_, {
        {"/bootstrap/dns.json",
         {{200, R"({"services": [[["com"], ["{{BASE}}/rdap/"]], [["net"], ["https://127.0.0.1:)" +
                    std::to_string(refusing_.Port()) + R"(/rdap/"]]]})"}}},
        {"/rdap/domain/held.com", {{200, Domain("held.com")}}},
        {"/rdap/domain/failing.com", {{500, R"({"errorCode": 500, "title": "Database down"})"}}},
        {"/rdap/domain/garbled.com", {{200, "<html>maintenance</html>"}}},
        {"/rdap/domain/gone.com", {{404, R"({"errorCode": 404, "title": "Not Found"})"}}},
        {"/rdap/domain/busy.com", {{429, "{}", {{"Retry-After", "0"}}}, {200, Domain("busy.com")}}},
        {"/rdap/domain/always-busy.com", {{429, "{}", {{"Retry-After", "0"}}}}},
        {"/rdap/domain/noclass.com", {{200, R"({"rdapConformance": ["rdap_level_0"], "ldhName": "noclass.com"})"}}},
    }};
};

TEST_F(WhoisQueryRdapFirst, TheRecordComesFromRdapAndTheTextFromPort43) {
    ToolRun run = Run({"--output", "json", "held.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(R"("verdict":"registered","verdict_line":"HTTP 200","sources":[{"protocol":"rdap","url":")" +
                           Url("/rdap/domain/held.com") + "\"}],"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("expires":"2031-01-02T03:04:05Z")"), std::string::npos) << run.out;
    EXPECT_EQ(WhoisAsked(0), 0u);

    // --remember wants the record too; --no-rdap still forbids RDAP.
    run = Run({"--remember", "--store", folder_.Path() + "/records.sqlite3", "--output", "brief", "held.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Asked("/rdap/domain/held.com"), 2u);
    EXPECT_EQ(WhoisAsked(0), 0u);
    run = Run({"--no-rdap", "--output", "json", "held.com"});
    EXPECT_NE(run.out.find(R"("sources":[)" + WhoisSource() + "]"), std::string::npos) << run.out;
    EXPECT_EQ(WhoisAsked(1), 1u);

    // The text is port 43's reply, as users of a WHOIS client expect; -h asks that server only.
    run = Run({"held.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, WhoisReply);
    run = Run({"-h", "127.0.0.1", "--output", "json", "held.com"});
    EXPECT_NE(run.out.find(R"("sources":[{"protocol":"whois","server":"127.0.0.1")"), std::string::npos) << run.out;
    EXPECT_EQ(WhoisAsked(3), 3u);
    EXPECT_EQ(Asked("/rdap/domain/held.com"), 2u);

    // A dry run plans what would be asked first: the RDAP record, or port 43 without a service.
    run = Run({"--dry-run", "--output", "json", "held.com"});
    EXPECT_EQ(run.out, "rdap: " + Url("/rdap/domain/held.com") + "\n");
    run = Run({"--dry-run", "--output", "json", "unlisted.org"});
    EXPECT_TRUE(run.out.starts_with("server: whois.publicinterestregistry.org\n")) << run.out;
    EXPECT_EQ(Asked("/rdap/domain/held.com"), 2u);
    EXPECT_EQ(WhoisAsked(3), 3u);
}

TEST_F(WhoisQueryRdapFirst, WhenRdapGivesNoAnswerPort43IsAskedAndVerboseSaysWhy) {
    struct Case {
        const char* name;
        std::string rdapUrl;  // the RDAP record asked first; empty when no service is known
        std::string why;
    } cases[] = {
        {"failing.com", Url("/rdap/domain/failing.com"),
         Url("/rdap/domain/failing.com") + ": HTTP 500 Internal Server Error: Database down"},
        {"garbled.com", Url("/rdap/domain/garbled.com"), Url("/rdap/domain/garbled.com") + ": the answer is not JSON"},
        {"refused.net", "https://127.0.0.1:" + std::to_string(refusing_.Port()) + "/rdap/domain/refused.net", ""},
        {"unlisted.org", "", "no RDAP service is known for unlisted.org"},
    };
    std::size_t served = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = Run({"--output", "json", c.name});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Port 43's reply made the record (the reply names another domain: no verdict of its own).
        EXPECT_NE(run.out.find(R"("registrar":{"name":"Port 43 Registrar"})"), std::string::npos) << run.out;
        const std::string rdapSource = c.rdapUrl.empty() ? "" : R"({"protocol":"rdap","url":")" + c.rdapUrl + "\"},";
        EXPECT_NE(run.out.find(R"("sources":[)" + rdapSource + R"({"protocol":"whois")"), std::string::npos) << run.out;
        EXPECT_EQ(WhoisAsked(served + 1), served + 1);
        ++served;

        run = Run({"--verbose", "--output", "json", c.name});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::size_t note = run.err.find("rdap: no answer (" + c.why);
        EXPECT_NE(note, std::string::npos) << run.err;
        EXPECT_NE(run.err.find("); asking WHOIS\n", note), std::string::npos) << run.err;
        // The note comes before port 43 is asked.
        EXPECT_LT(note, run.err.find("tovrel-whois-query: server whois.")) << run.err;
        EXPECT_EQ(WhoisAsked(served + 1), served + 1);
        ++served;
    }
}

TEST_F(WhoisQueryRdapFirst, A404IsAvailableAndA429IsWaitedOutWithoutPort43) {
    ToolRun run = Run({"--output", "json", "gone.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"("verdict":"available","verdict_line":"HTTP 404: Not Found")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("evidence":{"verdict":")" + Url("/rdap/domain/gone.com") + R"(: HTTP 404"})"),
              std::string::npos) << run.out;

    // Retry-After 0: asked again at once, by the fetch alone and in a batch by the runner.
    run = Run({"--output", "json", "busy.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"("verdict":"registered")"), std::string::npos) << run.out;
    EXPECT_EQ(Asked("/rdap/domain/busy.com"), 2u);

    run = Run({"--output", "json", "--pace", "0", "always-busy.com", "held.com"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Asked("/rdap/domain/always-busy.com"), 3u);
    EXPECT_NE(run.out.find(R"("verdict":"throttled","verdict_line":"HTTP 429")"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(": 1 registered, 1 throttled\n"), std::string::npos) << run.err;
    EXPECT_EQ(WhoisAsked(0), 0u);
}

TEST_F(WhoisQueryRdapFirst, ABatchOfOneGtldAsksTheRdapHostAtThePaceAndNoWhoisServer) {
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = Run({"--output", "json", "--pace", "0.2", "--jobs", "3", "held.com", "gone.com", "noclass.com"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_EQ(run.out.find(R"("protocol":"whois")"), std::string::npos) << run.out;
    EXPECT_EQ(WhoisAsked(0), 0u);
    // Three queries to one host, each at least the pace after the one before.
    EXPECT_GE(took, std::chrono::milliseconds(400));
}

TEST_F(WhoisQueryRdapFirst, ADocumentWithoutItsClassIsReadFetchedOrFromAFileWithItsNote) {
    ToolRun run = Run({"--verbose", "--output", "json", "noclass.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"("verdict":"registered","verdict_line":"HTTP 200")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("domain":{"name":"noclass.com")"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("rdap: " + Url("/rdap/domain/noclass.com") +
                           " departs from RFC 9083: no \"objectClassName\" member; read as a domain, the class of the "
                           "path asked\n"),
              std::string::npos) << run.err;
    run = Run({"noclass.com"});
    EXPECT_EQ(WhoisAsked(1), 1u) << "the text asks port 43";

    const std::string file = folder_.Path() + "/saved.json";
    std::ofstream(file) << R"({"rdapConformance": ["rdap_level_0"], "ldhName": "noclass.com"})";
    for (const char* output : {"json", "locale"}) {
        SCOPED_TRACE(output);
        run = Run({"--verbose", "--reply-file", file, "--output", output, "noclass.com"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string(output) == "json" ? R"("domain":{"name":"noclass.com")"
                                                             : "Domain Name: noclass.com\n"),
                  std::string::npos) << run.out;
        EXPECT_EQ(run.err, "tovrel-whois-query: rdap: " + file +
                               " departs from RFC 9083: no \"objectClassName\" member; read as a domain by its members\n");
    }
    run = Run({"--reply-file", file, "--output", "json", "noclass.com"});
    EXPECT_EQ(run.err, "");
}

}  // namespace
