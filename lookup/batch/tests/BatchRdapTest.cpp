// A run of names answered over RDAP, on loopback HTTPS servers: each RDAP host has its own pace,
// the registrar's record counting against the registrar's host, and a 429's status and
// Retry-After reach the verdict as values.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BatchRunner.h"
#include "HttpsTestServer.h"
#include "NamedHosts.h"
#include "NameVerdict.h"

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// Builds the registry's reply for name with a related link to the registrar's copy under
// registrarBase; the first test expects the lookup to follow it, giving each name a turn at both
// hosts.
std::string Registry(const std::string& name, const std::string& registrarBase) {
    return R"({"objectClassName": "domain", "ldhName": ")" + name + R"(", "links": [{"rel": "related",
      "type": "application/rdap+json", "href": ")" + registrarBase + "/registrar/domain/" + name + R"("}]})";
}

class BatchRdap : public testing::Test {
protected:
    LookupRequest Request(const std::string& name) const {
        LookupRequest request;
        request.name = name;
        request.rdapSettings.bootstrapBase = registry_.Base() + "/bootstrap/";
        // Both servers present this one certificate, trusted by naming its file as an extra CA.
        request.rdapSettings.https.extraCaFile = certificate_.certificateFile;
        request.readRecord = true;
        request.recordFirst = true;
        // Off, so the 429 from busy.com reaches the answer as it came instead of being asked again
        // within the HTTPS layer.
        request.rdapSettings.https.retryTooManyRequests = false;
        return request;
    }

    TestFolder folder_;
    TestCertificate certificate_ =
        TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1,IP:127.0.0.2");
    HttpsTestServer registrar_{certificate_, {
        {"/registrar/domain/a.com", {{200, R"({"objectClassName": "domain", "ldhName": "a.com"})"}}},
        {"/registrar/domain/b.com", {{200, R"({"objectClassName": "domain", "ldhName": "b.com"})"}}},
        {"/registrar/domain/c.com", {{200, R"({"objectClassName": "domain", "ldhName": "c.com"})"}}},
    }, "127.0.0.2"};
    HttpsTestServer registry_{certificate_, {
        {"/bootstrap/dns.json", {{200, R"({"services": [[["com"], ["{{BASE}}/rdap/"]]]})"}}},
        {"/rdap/domain/a.com", {{200, Registry("a.com", registrar_.Base())}}},
        {"/rdap/domain/b.com", {{200, Registry("b.com", registrar_.Base())}}},
        {"/rdap/domain/c.com", {{200, Registry("c.com", registrar_.Base())}}},
        {"/rdap/domain/busy.com", {{429, "{}", {{"Retry-After", "7"}}}}},
    }};
    // No name is resolved by the system: a query to port 43 would fail here, and show.
    NamedHosts noResolver_;
};

TEST_F(BatchRdap, EachRdapHostIsPacedByItselfTheRegistrarsRecordAgainstTheRegistrarsHost) {
    struct Turn {
        std::string key;
        ServerContact::Protocol protocol;
        Time wanted, given;
    };
    std::mutex mutex;
    std::vector<Turn> turns;
    BatchSettings settings;
    settings.jobs = 3;
    settings.pace = 200ms;
    BatchRunner runner(
        settings,
        [&](const std::string& name, const LookupServices& paced) {
            LookupServices services = paced;
            services.sockets = &noResolver_;
            // Wraps the runner's pacing hook to record, for each contact, when a turn was asked
            // for and when the hook let it go; the mutex is needed because three jobs record at
            // once.
            services.beforeContact = [&](const ServerContact& contact) {
                const Time wanted = std::chrono::steady_clock::now();
                paced.beforeContact(contact);
                std::lock_guard lock(mutex);
                turns.push_back({contact.Key(), contact.protocol, wanted, std::chrono::steady_clock::now()});
            };
            LookupAnswer answer = RunLookup(Request(name), services);
            const NameVerdict verdict = VerdictOf(answer);
            // Only the verdict fields matter here; out and err stay empty.
            return NameResult{{}, {}, verdict.name, verdict.settled, verdict.throttled, verdict.retryAfter};
        },
        [](std::vector<HandedResult>& group) {
            for (const HandedResult& done : group) EXPECT_EQ(done.result.verdict, "registered");
        });
    auto names = std::make_shared<ListSource>(std::vector<std::string>{"a.com", "b.com", "c.com"});
    BatchSummary summary = runner.Run(names);
    EXPECT_TRUE(summary.allSettled);

    std::map<std::string, std::vector<const Turn*>> byHost;
    for (const Turn& turn : turns) {
        EXPECT_EQ(turn.protocol, ServerContact::Protocol::Rdap);
        byHost[turn.key].push_back(&turn);
    }
    ASSERT_EQ(byHost.size(), 2u);
    for (const auto& [host, each] : byHost) {
        SCOPED_TRACE(host);
        // Each host gets three turns, one per name, since every name is asked at the registry and
        // then at the registrar.
        ASSERT_EQ(each.size(), 3u) << "a registry's record and a registrar's for each name";
        // Turns at one host are given in order; the next cannot have come before the pace had
        // passed since the one before was even wanted.
        for (std::size_t i = 1; i < each.size(); ++i) EXPECT_GE(each[i]->given - each[i - 1]->wanted, 200ms);
    }
    EXPECT_TRUE(byHost.contains("127.0.0.1"));
    EXPECT_TRUE(byHost.contains("127.0.0.2"));
    // Nothing was resolved through the system, so every contact went to one of the two loopback
    // servers.
    EXPECT_TRUE(noResolver_.asked.empty());
}

TEST_F(BatchRdap, A429sStatusAndRetryAfterReachTheVerdictAsValues) {
    LookupServices services;
    services.sockets = &noResolver_;
    // Asked directly, without a runner, since only the answer's fields and their verdict are
    // checked.
    LookupAnswer answer = RunLookup(Request("busy.com"), services);
    EXPECT_EQ(answer.httpStatus, 429);
    ASSERT_TRUE(answer.retryAfter);
    EXPECT_EQ(*answer.retryAfter, 7s);
    EXPECT_EQ(answer.record.verdict, Verdict::Throttled);
    EXPECT_EQ(answer.record.verdictLine, "HTTP 429");
    const NameVerdict verdict = VerdictOf(answer);
    EXPECT_EQ(verdict.name, "throttled");
    EXPECT_TRUE(verdict.throttled);
    EXPECT_FALSE(verdict.settled);
    // The Retry-After is carried into the verdict only because it is throttled; VerdictOf drops it
    // for any other verdict.
    EXPECT_EQ(verdict.retryAfter, std::optional(7s));
    // A throttled registry is the registry's answer: port 43 is not asked behind it.
    EXPECT_TRUE(noResolver_.asked.empty());
}

}  // namespace
