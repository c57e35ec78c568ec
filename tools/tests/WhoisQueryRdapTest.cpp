// tovrel-whois-query over RDAP, against a loopback HTTPS server that also serves the bootstrap.

#include <gtest/gtest.h>
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HttpsTestServer.h"
#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

// The tool under test is run as a child process in every test, and its path comes from the build.
const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// Only the record routes are served with this type. The bootstrap, the 404 and the broken routes
// leave it out.
constexpr const char* RdapType = "application/rdap+json";

// "able" and "abb" have no port-43 service in the server table; "com" has one.
const std::string Registry = R"({"objectClassName": "domain", "ldhName": "example.able",
  "links": [{"rel": "related", "type": "application/rdap+json", "href": "{{BASE}}/registrar/domain/example.able"}]})";
// The registrar's copy adds a handle that the registry's document lacks. The JSON test expects
// that field to be credited to this document's URL.
const std::string Registrar = R"({"objectClassName": "domain", "ldhName": "example.able", "handle": "R-1"})";
// The port43 field makes the text form print a WHOIS Server line. The table gives .com a port-43
// service, so this record is reached only when RDAP is forced or port 43 cannot be reached.
const std::string Com = R"({"objectClassName": "domain", "ldhName": "example.com", "port43": "x"})";

// Members are built in declaration order. The certificate is made inside the folder, and the
// server is built from the certificate, so reordering the three fields would use an unbuilt
// member.
class WhoisQueryRdap : public testing::Test {
protected:
    // Every run is pointed at the test server's bootstrap and told to trust the test certificate.
    // The cache and home are set to the test folder, so no bootstrap or setting of the user's is
    // read.
    ToolRun Run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--rdap-bootstrap", server_.Base() + "/bootstrap/", "--cacert",
                                        certificate_.certificateFile};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunTool(WhoisQuery, all, {},
                       {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path(), "HOME=" + folder_.Path()});
    }
    std::string Url(const std::string& path) const { return server_.Base() + path; }

    TestFolder folder_;
    TestCertificate certificate_ = TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1");
    // The server replaces {{BASE}} in a body with its own base URL, which the raw test matches by
    // replacing it itself. dns.json sends both able and com to /rdap/, and none.able and
    // broken.able are served without the RDAP type.
    HttpsTestServer server_{certificate_, {
        {"/bootstrap/dns.json",
         {{200, R"({"services": [[["able", "com"], ["{{BASE}}/rdap/"]]]})"}}},
        {"/rdap/domain/example.able", {{200, Registry, {}, RdapType}}},
        {"/registrar/domain/example.able", {{200, Registrar, {}, RdapType}}},
        {"/rdap/domain/example.com", {{200, Com, {}, RdapType}}},
        {"/rdap/domain/xn--r8jz45g.able", {{200, R"({"rdapConformance": ["rdap_level_0"], "objectClassName": "domain", "unicodeName": "例え.able"})", {}, RdapType}}},
        {"/rdap/domain/none.able", {{404, R"({"errorCode": 404, "title": "Not Found"})"}}},
        {"/rdap/domain/broken.able", {{200, "<html>\x1b[31mred</html>"}}},
        {"/rdap/domain/c1.able", {{200, R"({"objectClassName": "domain", "ldhName": "c1.able",
          "handle": "\u65e5\u009b2J\u009d0;owned\u009c"})", {}, RdapType}}},
    }};
};

// The mixed-case name is asked lower-cased. When a referral is followed, each document is printed
// under a '# URL' heading and a blank line, and the documents are separated by a blank line.
TEST_F(WhoisQueryRdap, AnswersARegistryWithoutPort43OverRdapAndFollowsTheRegistrar) {
    ToolRun run = Run({"Example.Able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "# " + Url("/rdap/domain/example.able") + "\n\nDomain Name: example.able\n\n# " +
                           Url("/registrar/domain/example.able") + "\n\nDomain Name: example.able\nHandle: R-1\n");
    EXPECT_EQ(run.err, "");

    // Without the referral only one document is printed, and it gets no heading.
    run = Run({"--no-referral", "example.able"});
    EXPECT_EQ(run.out, "Domain Name: example.able\n");

    run = Run({"--output", "raw", "example.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string registry = Registry;
    // The placeholder {{BASE}} is 8 characters long. Replacing it with the base gives the body
    // exactly as the server sent it, followed by a newline, in raw output.
    registry.replace(registry.find("{{BASE}}"), 8, server_.Base());
    EXPECT_EQ(run.out, registry + "\n" + Registrar + "\n");

    // One record of both documents, the registrar's handle filling what the registry left out.
    run = Run({"--output", "json", "example.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The record opens with its fields in this fixed order, so the match is a prefix match.
    EXPECT_TRUE(run.out.starts_with(
        R"({"query":"example.able","name":"example.able","kind":"domain","verdict":"registered",)"))
        << run.out;
    EXPECT_NE(run.out.find(R"("sources":[{"protocol":"rdap","url":")" + Url("/rdap/domain/example.able") +
                           R"("},{"protocol":"rdap","url":")" + Url("/registrar/domain/example.able") + "\"}]"),
              std::string::npos) << run.out;
    // Evidence names the document's URL and a JSON pointer to the field the value came from.
    EXPECT_NE(run.out.find(R"("domain.handle":")" + Url("/registrar/domain/example.able") + ": /handle\""),
              std::string::npos) << run.out;
    // The single newline is the end of the record, so the two documents gave one record, not two.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST_F(WhoisQueryRdap, ANameWithoutARecordIsAvailableInTheRecord) {
    // The registry's 404 is read as the name having no record, which makes the verdict "available"
    // and the exit code 0.
    ToolRun run = Run({"--output", "json", "none.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"("verdict":"available")"), std::string::npos) << run.out;
}

TEST_F(WhoisQueryRdap, AsksAnInternationalNameInItsAsciiForm) {
    // The name is sent in its ASCII (xn--) form. --verbose writes the record's URL and the proxy
    // choice to stderr, and a document with only unicodeName prints it under its own label.
    ToolRun run = Run({"--verbose", "例え.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name (Unicode): 例え.able\n");
    EXPECT_EQ(run.err, "tovrel-whois-query: RDAP record \"" + Url("/rdap/domain/xn--r8jz45g.able") +
                           "\"\ntovrel-whois-query: no proxy\n");
}

TEST_F(WhoisQueryRdap, ADryRunNamesTheRdapRecordsUrl) {
    // The server keeps its request log across runs, so the count is taken here. The two dry runs
    // must add only the dns.json and asn.json downloads, and no record request.
    const std::size_t asked = server_.Requests().size();
    ToolRun run = Run({"--dry-run", "example.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "rdap: " + Url("/rdap/domain/example.able") + "\n");
    // An AS number needs asn.json, which this server does not serve. The bootstrap's 404 ends the
    // run with exit code 1 even in a dry run.
    run = Run({"--dry-run", "--rdap", "AS2500"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("tovrel-whois-query: cannot download the RDAP bootstrap " + Url("/bootstrap/asn.json") +
                                    ": HTTP 404")) << run.err;
    // The bootstrap was read; no record was asked.
    EXPECT_EQ(server_.Requests().size(), asked + 2);
}

TEST_F(WhoisQueryRdap, RdapIsForcedOrForbiddenByOption) {
    // The table gives .com a port-43 server, yet --rdap makes the RDAP record answer it.
    ToolRun run = Run({"--rdap", "--output=raw", "example.com"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Com + "\n");

    // A named server is asked, and only it, unless RDAP is forced.
    LoopbackServer whois({LoopbackServer::Send("whois reply\n")});
    // -h names the loopback WHOIS server and -p its port for every run below.
    const std::vector<std::string> named = {"-h", "127.0.0.1", "-p", std::to_string(whois.Port()), "-t", "2000"};
    // With or without --no-rdap, only the named server answers .able, even though .able has an
    // RDAP service in the bootstrap.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--no-rdap"}}) {
        std::vector<std::string> arguments = named;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("example.able");
        run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "whois reply\n");
    }
    // With --rdap added, RDAP answers example.com. The WHOIS server's count stays at the two
    // connections from the loop, which shows it was not asked.
    std::vector<std::string> forced = named;
    forced.insert(forced.end(), {"--rdap", "example.com"});
    run = Run(forced);
    EXPECT_EQ(run.out, "Domain Name: example.com\nWHOIS Server: x\n");
    EXPECT_TRUE(whois.WaitForServed(2));
    EXPECT_EQ(whois.ServedConnections(), 2u);
}

TEST_F(WhoisQueryRdap, ReportsNoMatchFailuresAndMissingServices) {
    struct Case {
        const char* name;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"none.able", 0, "No match: the RDAP server has no record at " + Url("/rdap/domain/none.able") + "\nNot Found\n", ""},
        {"broken.able", 1, "", "tovrel-whois-query: " + Url("/rdap/domain/broken.able") + ": the answer is not JSON\n"},
        {"example.abb", 1, "", "tovrel-whois-query: the registry of .abb offers no WHOIS service on port 43; nothing was asked\n"},
        {"exa_mple.able", 1, "",
         "tovrel-whois-query: the registry of .able offers no WHOIS service on port 43; nothing was asked\n"
         "tovrel-whois-query: exa_mple.able is not a domain name, address, block or AS number that RDAP can look up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = Run({c.name});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // The bootstrap lists only able and com, so a forced RDAP lookup of .org has no service to
    // ask.
    ToolRun run = Run({"--rdap", "example.org"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tovrel-whois-query: no RDAP service is known for example.org\n");
}

// A loopback port bound but not listening: every connect to it is refused.
class RefusingPort {
public:
    // Port 0 is left in the address, so bind picks a free loopback port, and getsockname reads it
    // back. Because listen is never called, connects are refused, and keeping the socket open
    // keeps the port taken.
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket frees the port when the test's object goes away.
    ~RefusingPort() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

TEST_F(WhoisQueryRdap, AsksRdapWhenThePort43ServerCannotBeReached) {
    // The table's server for .com is sent to loopback by the preloaded resolver, at a refusing port.
    RefusingPort refusing;
    // The preloaded resolver writes each host name it is asked into this file. The file's
    // existence also shows the resolver was loaded.
    const std::string names = folder_.Path() + "/resolved";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> environment = {
        "LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path(),
        std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH, "TOVREL_RESOLVED_NAMES=" + names,
        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
    // -p sends every port-43 connection to the refusing port, while RDAP still goes to the HTTPS
    // server.
    const std::vector<std::string> rdap = {"--rdap-bootstrap", server_.Base() + "/bootstrap/", "--cacert",
                                           certificate_.certificateFile, "-p", std::to_string(refusing.Port())};
    // This --help run asks nothing of the network. It only proves, through the names file, that
    // the preloaded resolver is active before the real runs.
    RunTool(WhoisQuery, {"--help"}, {}, environment);
    ASSERT_TRUE(std::ifstream(names).is_open()) << "the loopback resolver is not in place";

    std::vector<std::string> arguments = rdap;
    arguments.push_back("example.com");
    ToolRun run = RunTool(WhoisQuery, arguments, {}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name: example.com\nWHOIS Server: x\n");
    std::string first;
    // The first name resolved is the table's server for .com, so port 43 was tried before RDAP
    // answered.
    std::getline(std::ifstream(names) >> std::ws, first);
    EXPECT_EQ(first, "whois.internic.net");

    // Without an RDAP service the port-43 failure is what the user hears.
    arguments = rdap;
    // The bootstrap names no service for .net, so nothing is left to fall back to.
    arguments.push_back("example.net");
    run = RunTool(WhoisQuery, arguments, {}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tovrel-whois-query: whois.internic.net port " + std::to_string(refusing.Port()) +
                           ": connection refused\n");

    // --no-rdap is inserted before the name, which stays last.
    arguments.insert(arguments.end() - 1, "--no-rdap");
    run = RunTool(WhoisQuery, arguments, {}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tovrel-whois-query: whois.internic.net port " + std::to_string(refusing.Port()) +
                           ": connection refused\n");
    // Only the first lookup reached the HTTPS server. The .net run found no service in the
    // bootstrap it had already cached, and the --no-rdap run asked nothing.
    EXPECT_EQ(server_.Requests().size(), 2u) << "the bootstrap, then the .com record; nothing for --no-rdap";
}

TEST_F(WhoisQueryRdap, OnATerminalInAnEucLocaleC1ControlsShow) {
    const std::vector<std::string> arguments = {"--rdap-bootstrap", server_.Base() + "/bootstrap/",
                                                "--cacert", certificate_.certificateFile, "c1.able"};
    // The handle holds one kanji followed by C1 CSI, OSC and ST controls.
    ToolRun run = RunToolOnTerminal(WhoisQuery, arguments,
                                    {"LC_ALL=ja_JP.EUC-JP", "XDG_CACHE_HOME=" + folder_.Path(),
                                     "HOME=" + folder_.Path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The kanji comes out in the locale's EUC-JP bytes, and each C1 control is shown in M-^
    // notation followed by its printable form.
    EXPECT_NE(run.out.find("\xc6\xfc" "M-^[2JM-^]0;ownedM-^\\"), std::string::npos) << run.out;
    // None of the raw C1 bytes reaches the terminal.
    EXPECT_EQ(run.out.find_first_of("\x9b\x9c\x9d"), std::string::npos) << run.out;
}

TEST_F(WhoisQueryRdap, RefusesAPlainHttpBootstrap) {
    // Exit code 2 marks a usage error. It is reported before anything is fetched, so the port in
    // the URL is never contacted.
    ToolRun run = RunTool(WhoisQuery, {"--rdap-bootstrap", "http://127.0.0.1:9/", "example.able"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tovrel-whois-query: --rdap-bootstrap needs an https:// URL (see tovrel-whois-query --help)\n");
}

}  // namespace
