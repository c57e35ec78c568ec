// tovrel-whois-query through proxies on loopback: SOCKS5 for port 43 (the name passed on with
// socks5h, the address with socks5), HTTP CONNECT for RDAP, no_proxy, and proxies that fail.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HttpsTestServer.h"
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "TestProxy.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WhoisQueryProxy : public testing::Test {
protected:
    // A name must never reach the system's resolver: the loopback resolver stands in for it
    // and lists every name it is asked.
    void SetUp() override {
        RunTool(WhoisQuery, {"--help"}, {}, Environment({}));
        ASSERT_TRUE(std::ifstream(namesFile).is_open()) << "the loopback resolver is not in place";
    }

    std::vector<std::string> Environment(std::vector<std::string> more) const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> environment = {
            "LC_ALL=C.UTF-8", std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH,
            "TOVREL_RESOLVED_NAMES=" + namesFile,
            std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
        // The proxy variables are empty (unset for the tool) unless the case sets them.
        for (const char* name : {"ALL_PROXY", "all_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
            const std::string prefix = std::string(name) + "=";
            bool given = false;
            for (const std::string& entry : more) given = given || entry.starts_with(prefix);
            if (!given) environment.push_back(prefix);
        }
        environment.insert(environment.end(), more.begin(), more.end());
        return environment;
    }

    // Asks whois.example (or host) on the server's port with the options and environment.
    ToolRun Ask(std::vector<std::string> options, std::vector<std::string> environment = {},
                const std::string& host = "whois.example") {
        std::vector<std::string> arguments = {"-h", host, "-p", std::to_string(server.Port()),
                                              "-t", "2000", "--output", "raw"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("example.net");
        return RunTool(WhoisQuery, arguments, {}, Environment(std::move(environment)));
    }

    std::string ProxyUrl(const char* scheme, const TestProxy& proxy, const std::string& login = "") const {
        return std::string(scheme) + "://" + login + "127.0.0.1:" + std::to_string(proxy.Port());
    }

    TestFolder folder;
    std::string namesFile = folder.Path() + "/names";
    LoopbackServer server{{LoopbackServer::Send("domain: example.net\n")}};
};

TEST_F(WhoisQueryProxy, Socks5hPassesTheNameAndSocks5TheAddress) {
    struct Case {
        const char* scheme;
        std::string asked;     // what the proxy logs
        std::string resolved;  // the names resolved here
    };
    const std::vector<Case> cases = {
        {"socks5h", "name whois.example", ""},
        {"socks5", "address 127.0.0.1", "whois.example\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        TestProxy proxy(TestProxy::Kind::Socks5);
        ToolRun run = Ask({"--proxy", ProxyUrl(c.scheme, proxy)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "domain: example.net\n");
        ASSERT_EQ(proxy.Requests().size(), 1u);
        EXPECT_EQ(proxy.Requests()[0].target, c.asked);
        EXPECT_EQ(proxy.Requests()[0].port, server.Port());
        EXPECT_EQ(ReadAll(namesFile), c.resolved);
    }
}

TEST_F(WhoisQueryProxy, TakesTheProxyAndItsLoginFromTheEnvironment) {
    TestProxy proxy(TestProxy::Kind::Socks5, {"user", "p@ss:word", 0});
    for (const char* variable : {"ALL_PROXY", "all_proxy"}) {
        SCOPED_TRACE(variable);
        ToolRun run = Ask({"--verbose"}, {std::string(variable) + "=" + ProxyUrl("socks5h", proxy, "user:p%40ss%3Aword@")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "domain: example.net\n");
        EXPECT_EQ(proxy.Requests().back().user, "user");
        EXPECT_EQ(proxy.Requests().back().password, "p@ss:word");
        // --verbose names the proxy, never its login.
        EXPECT_NE(run.err.find("tovrel-whois-query: proxy " + ProxyUrl("socks5h", proxy) + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("p%40ss"), std::string::npos);
    }
    EXPECT_EQ(proxy.Requests().size(), 2u);
}

TEST_F(WhoisQueryProxy, NoProxyExemptsAHostOrADomainOrEveryHost) {
    const RefusingPort dead;
    const std::string deadProxy = "ALL_PROXY=socks5h://127.0.0.1:" + std::to_string(dead.Port());
    for (const char* exempt : {"no_proxy=whois.example", "NO_PROXY=.example", "no_proxy=other.test, example",
                               "no_proxy=*"}) {
        SCOPED_TRACE(exempt);
        ToolRun run = Ask({"--verbose"}, {deadProxy, exempt});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "domain: example.net\n");
        EXPECT_NE(run.err.find("tovrel-whois-query: no proxy\n"), std::string::npos) << run.err;
    }
    // A list that does not name the host leaves it to the proxy.
    ToolRun run = Ask({}, {deadProxy, "no_proxy=whois.example.org"});
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(WhoisQueryProxy, AProxyThatFailsIsNamedWithoutItsPassword) {
    const RefusingPort dead;
    const std::string deadPort = std::to_string(dead.Port());
    TestProxy refusing(TestProxy::Kind::Socks5, {"", "", 2});
    TestProxy strict(TestProxy::Kind::Socks5, {"user", "right", 0});
    struct Case {
        std::string proxy;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"socks5://user:secret@127.0.0.1:" + deadPort,
         "tovrel-whois-query: proxy 127.0.0.1:" + deadPort + ": connection refused\n"},
        {ProxyUrl("socks5h", refusing),
         "tovrel-whois-query: proxy 127.0.0.1:" + std::to_string(refusing.Port()) +
             ": refused the connection: connection not allowed by ruleset\n"},
        {ProxyUrl("socks5h", strict, "user:secret@"),
         "tovrel-whois-query: proxy 127.0.0.1:" + std::to_string(strict.Port()) + ": refused the user name and password\n"},
        {"http://user:secret@127.0.0.1:" + deadPort,
         "tovrel-whois-query: proxy 127.0.0.1:" + deadPort + ": cannot carry WHOIS: it needs socks5:// or socks5h://\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        ToolRun run = Ask({"--proxy", c.proxy});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.err.find("secret"), std::string::npos);
    }
    EXPECT_EQ(server.ServedConnections(), 0u);

    ToolRun malformed = Ask({"--proxy", "socks5://user:secret@127.0.0.1:99999"});
    EXPECT_EQ(malformed.exitCode, 2);
    EXPECT_EQ(malformed.err, "tovrel-whois-query: malformed proxy URL in --proxy (see tovrel-whois-query --help)\n");
}

TEST_F(WhoisQueryProxy, RdapGoesThroughAnHttpConnectProxy) {
    TestCertificate certificate = TestCertificate::Make(folder.Path(), "server", "IP:127.0.0.1");
    HttpsTestServer rdap(certificate, {
        {"/bootstrap/dns.json", {{200, R"({"services": [[["able"], ["{{BASE}}/rdap/"]]]})"}}},
        {"/rdap/domain/example.able", {{200, R"({"objectClassName": "domain", "ldhName": "example.able"})"}}},
    });
    TestProxy proxy(TestProxy::Kind::HttpConnect);
    const std::string port = rdap.Base().substr(rdap.Base().rfind(':') + 1);
    std::vector<std::string> arguments = {"--rdap-bootstrap", rdap.Base() + "/bootstrap/", "--cacert",
                                          certificate.certificateFile, "--verbose", "example.able"};
    ToolRun run = RunTool(WhoisQuery, arguments, {},
                          Environment({"https_proxy=" + ProxyUrl("http", proxy, "user:pw@"),
                                       "XDG_CACHE_HOME=" + folder.Path(), "HOME=" + folder.Path()}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name: example.able\n");
    ASSERT_EQ(proxy.Requests().size(), 2u);  // the bootstrap, then the record
    EXPECT_EQ(proxy.Requests()[0].target, "127.0.0.1:" + port);
    EXPECT_EQ(proxy.Requests()[0].user, "Basic dXNlcjpwdw==");  // user:pw
    EXPECT_NE(run.err.find("tovrel-whois-query: proxy " + ProxyUrl("http", proxy) + "\n"), std::string::npos) << run.err;

    // A dead proxy for RDAP is named too.
    const RefusingPort dead;
    run = RunTool(WhoisQuery, arguments, {},
                  Environment({"https_proxy=http://user:secret@127.0.0.1:" + std::to_string(dead.Port()),
                               "XDG_CACHE_HOME=" + folder.Path() + "/empty", "HOME=" + folder.Path()}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("(through the proxy http://127.0.0.1:" + std::to_string(dead.Port()) + ")"),
              std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("secret"), std::string::npos);
}

}  // namespace
