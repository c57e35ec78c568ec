// The record read from what a lookup received: RDAP from the tree kept, not the bytes; the
// registrar's record merged into the registry's; a 429 throttled; nothing received, the error.

#include "ReceivedRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "RdapRecordReader.h"

namespace {

constexpr const char* RegistryUrl = "https://rdap.registry.example/domain/example.com";
constexpr const char* RegistrarUrl = "https://rdap.registrar.example/domain/example.com";

std::shared_ptr<const nlohmann::json> Tree(const char* json) {
    return std::make_shared<const nlohmann::json>(nlohmann::json::parse(json));
}

Received Document(const char* url, long status, const char* json) {
    return RdapReceived(url, "not read again", status, Tree(json));
}

const std::vector<ServerContact> AskedRegistry = {
    {ServerContact::Protocol::Rdap, "rdap.registry.example", 0, {}, RegistryUrl, {}}};

TEST(RecordFromReceived, ReadsRdapFromTheTreeKeptAndMergesTheRegistrars) {
    const std::vector<Received> received = {
        Document(RegistryUrl, 200, R"({"objectClassName": "domain", "ldhName": "example.com",
            "events": [{"eventAction": "registration", "eventDate": "1995-08-14T04:00:00Z"}]})"),
        Document(RegistrarUrl, 200, R"({"objectClassName": "domain", "ldhName": "example.com",
            "events": [{"eventAction": "registration", "eventDate": "2001-01-01T00:00:00Z"},
                       {"eventAction": "expiration", "eventDate": "2030-08-13T04:00:00Z"}]})")};
    const Record record = RecordFromReceived("Example.com", "example.com", received, AskedRegistry);
    EXPECT_EQ(record.query, "Example.com");
    EXPECT_EQ(record.kind, ObjectKind::Domain);
    EXPECT_EQ(record.verdict, Verdict::Registered);
    ASSERT_TRUE(record.domain.has_value());
    EXPECT_EQ(record.domain->created, "1995-08-14T04:00:00Z");  // the registry's word first
    EXPECT_EQ(record.domain->expires, "2030-08-13T04:00:00Z");  // what it left out, from the registrar
    // The documents name every URL read, the registrar's too.
    ASSERT_EQ(record.sources.size(), 2u);
    EXPECT_EQ(record.sources[1].url, RegistrarUrl);
}

TEST(RecordFromReceived, TakesTheRecordTheFetchReadNotTheTreeAgain) {
    const char* fetched = R"({"objectClassName": "domain", "ldhName": "example.com",
        "events": [{"eventAction": "registration", "eventDate": "1995-08-14T04:00:00Z"}]})";
    std::vector<Received> received = {Document(RegistryUrl, 200, R"({"objectClassName": "domain"})")};
    received[0].record = std::make_shared<Record>(
        RecordFromRdapTree(nlohmann::json::parse(fetched), RegistryUrl, 200, ObjectKind::Other));
    const Record copied = RecordFromReceived("example.com", "example.com", received, AskedRegistry);
    ASSERT_TRUE(received[0].record);  // a list the caller keeps keeps its records
    const Record taken = RecordTakenFromReceived("example.com", "example.com", received, AskedRegistry);
    EXPECT_FALSE(received[0].record);
    for (const Record* record : {&copied, &taken}) {
        EXPECT_EQ(record->kind, ObjectKind::Domain);  // the kind asked, not the fetch's
        ASSERT_TRUE(record->domain.has_value());
        EXPECT_EQ(record->domain->created, "1995-08-14T04:00:00Z");
        ASSERT_EQ(record->sources.size(), 1u);
        EXPECT_EQ(record->sources[0].url, RegistryUrl);
    }
}

TEST(RecordFromReceived, TellsNoMatchThrottledAndNothingReceivedByStatusNotText) {
    struct Case {
        const char* what;
        std::vector<Received> received;
        Verdict verdict;
        std::string error;
        std::string errorKind;
    };
    Received throttled = RdapReceived(RegistryUrl, {}, 429, nullptr);
    throttled.retryAfter = std::chrono::seconds(7);
    const Case cases[] = {
        {"no such object", {Document(RegistryUrl, 404, R"({"errorCode": 404, "title": "Not Found"})")},
         Verdict::Available, "", ""},
        {"refused for query rate", {throttled}, Verdict::Throttled, "", ""},
        {"nothing received", {}, Verdict::Unknown, "connection refused", "connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Record record = RecordFromReceived("example.com", "example.com", c.received, AskedRegistry,
                                                 {"connection refused", "connect"});
        EXPECT_EQ(record.verdict, c.verdict);
        EXPECT_EQ(record.error, c.error);
        EXPECT_EQ(record.errorKind, c.errorKind);
        ASSERT_EQ(record.sources.size(), 1u);
        EXPECT_EQ(record.sources[0].url, RegistryUrl);
    }
}

TEST(RecordFromReceived, ReadsEachWhoisReplyFromItsTextDecodedOnce) {
    // EUC-JP bytes from a server with no set of its own: read by content into Shift_JIS, once.
    const std::string euc = "Domain Name: example.com\n\xA4\xA2\n";
    const Received reply = WhoisReceived("whois.unlisted.example", 4343, euc, std::nullopt);
    EXPECT_EQ(reply.bytes, euc);
    EXPECT_FALSE(reply.decoded.isUtf8);
    EXPECT_EQ(Utf8Text(reply), "Domain Name: example.com\n\xE3\x81\x82\n");
    const std::vector<ServerContact> asked = {
        {ServerContact::Protocol::Whois, "whois.unlisted.example", 4343, {}, {}, {}},
        {ServerContact::Protocol::Whois, "whois.refused.example", 43, {}, {}, {}}};
    const Record record = RecordFromReceived("example.com", "example.com", {reply}, asked);
    // Read, not unanswered, though the server's format is not known.
    EXPECT_EQ(record.error, "");
    // Every server asked is a source, the one whose referral failed too.
    ASSERT_EQ(record.sources.size(), 2u);
    EXPECT_EQ(record.sources[0].port, 4343);
    EXPECT_EQ(record.sources[1].server, "whois.refused.example");
}

}  // namespace
