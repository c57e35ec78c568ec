// A published registry file cannot send a lookup into this machine: a copy of IANA's dns.json or
// object-tags.json in the cache (fresh, so nothing is downloaded) that names a loopback service
// is judged by the public start of the lookup and refused; the user's own rdap-services.json may
// name one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "HttpsTestServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

class WhoisQueryRdapScope : public testing::Test {
protected:
    void SetUp() override {
        for (const std::string& folder : {"/cache", "/cache/tovrel-whois", "/config", "/config/tovrel-whois"})
            ASSERT_EQ(mkdir((folder_.Path() + folder).c_str(), 0700), 0);
        // The cache's names for IANA's own files.
        std::ofstream(folder_.Path() + "/cache/tovrel-whois/dns.json")
            << R"({"services": [[["able"], [")" + server_.Base() + R"(/rdap/"]]]})";
        std::ofstream(folder_.Path() + "/cache/tovrel-whois/object-tags.json")
            << R"({"services": [[["ops@registry.example"], ["EXAMPLE"], [")" + server_.Base() + R"(/rdap/"]]]})";
    }
    ToolRun Run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--rdap", "--cacert", certificate_.certificateFile};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunTool(WhoisQuery, all, {},
                       {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path() + "/cache",
                        "XDG_CONFIG_HOME=" + folder_.Path() + "/config", "HOME=" + folder_.Path()});
    }

    TestFolder folder_;
    TestCertificate certificate_ = TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1");
    HttpsTestServer server_{certificate_, {
        {"/rdap/domain/name.able", {{200, R"({"objectClassName": "domain", "ldhName": "name.able"})"}}},
        {"/rdap/entity/H1-EXAMPLE", {{200, R"({"objectClassName": "entity", "handle": "H1-EXAMPLE"})"}}},
    }};
};

TEST_F(WhoisQueryRdapScope, APublishedRegistryNamingALoopbackServiceIsNotAsked) {
    for (const std::vector<std::string>& query : {std::vector<std::string>{"name.able"},
                                                  std::vector<std::string>{"--object", "entity", "H1-EXAMPLE"}}) {
        SCOPED_TRACE(query.back());
        ToolRun run = Run(query);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("not asked: 127.0.0.1 is a loopback address, and the lookup did not start in such a "
                               "network"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WhoisQueryRdapScope, TheUsersOwnServicesFileMayNameALoopbackService) {
    std::ofstream(folder_.Path() + "/config/tovrel-whois/rdap-services.json")
        << R"({"services": [[["able"], [")" + server_.Base() + R"(/rdap/"]]]})";
    ToolRun run = Run({"name.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name: name.able\n");
}

}  // namespace
