// A run of several names against an RDAP server that refuses for query rate (HTTP 429). The
// server gives no Retry-After, so the runner backs off by itself: from 50 ms here
// (TOVREL_TEST_FIRST_BACKOFF_MS) rather than 2 s, doubling as it would.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HttpsTestServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

std::string Record(const std::string& name) {
    return R"({"objectClassName": "domain", "ldhName": ")" + name + R"("})";
}

// "able" has no port-43 service in the server table, so its names go to RDAP.
class WhoisQueryBatchRdap : public testing::Test {
protected:
    ToolRun Run(std::vector<std::string> names) {
        std::vector<std::string> all = {"--rdap-bootstrap", server_.Base() + "/bootstrap/", "--cacert",
                                        certificate_.certificateFile, "--pace", "0", "--no-referral"};
        all.insert(all.end(), names.begin(), names.end());
        return RunTool(WhoisQuery, all, {},
                       {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path(), "HOME=" + folder_.Path(),
                        "TOVREL_TEST_FIRST_BACKOFF_MS=50"});
    }
    std::size_t Asked(const std::string& path) const {
        const std::vector<std::string> requests = server_.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.starts_with(path + "\t"); });
    }

    TestFolder folder_;
    TestCertificate certificate_ = TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1");
    HttpsTestServer server_{certificate_, {
        {"/bootstrap/dns.json", {{200, R"({"services": [[["able"], ["{{BASE}}/rdap/"]]]})"}}},
        {"/rdap/domain/once.able", {{429, "{}"}, {200, Record("once.able")}}},
        {"/rdap/domain/always.able", {{429, "{}"}}},
        {"/rdap/domain/fine.able", {{200, Record("fine.able")}}},
    }};
};

TEST_F(WhoisQueryBatchRdap, AServerThatThrottlesOnceIsWaitedOutAndAskedAgain) {
    ToolRun run = Run({"once.able", "fine.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "==> once.able <==\nDomain Name: once.able\n\n==> fine.able <==\nDomain Name: fine.able\n");
    EXPECT_EQ(Asked("/rdap/domain/once.able"), 2u);
    EXPECT_NE(run.err.find(": 2 registered\n"), std::string::npos) << run.err;
}

TEST_F(WhoisQueryBatchRdap, AServerThatAlwaysThrottlesIsAskedThreeTimesThenTheNameIsThrottled) {
    ToolRun run = Run({"always.able", "fine.able"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Asked("/rdap/domain/always.able"), 3u);
    EXPECT_NE(run.out.find("==> always.able <==\n"), std::string::npos);
    EXPECT_NE(run.out.find("HTTP 429"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(": 1 registered, 1 throttled\n"), std::string::npos) << run.err;
}

}  // namespace
