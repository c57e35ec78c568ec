// The RDAP text rendered from the record, and what the record keeps of a document for it and for
// the lookup that follows the registrar.

#include <gtest/gtest.h>

#include "RdapRecordReader.h"
#include "RdapText.h"

namespace {

constexpr const char* Url = "https://rdap.registry.example/domain/name.example";

TEST(RdapText, RendersTheRecordsLinesOneALine) {
    Record record;
    EXPECT_EQ(RdapText(record), "") << "a record read from no RDAP object has no text";
    RdapShown shown;
    record.rdap = std::make_shared<RdapShown>(shown);
    EXPECT_EQ(RdapText(record), "");
    shown.lines = {{"Domain Name", "name.example"},
                   {"Remark", "two\nlines\tand a tab\r"},
                   {{}, "    apply", true},
                   {{}, "Notice:\tcut", true}};
    record.rdap = std::make_shared<RdapShown>(shown);
    EXPECT_EQ(RdapText(record), "Domain Name: name.example\n"
                                "Remark: two lines and a tab \n"
                                "    apply\n"
                                "Notice: cut\n");
}

TEST(RecordFromRdapTree, KeepsWhatTheTextShowsForAnObjectOnly) {
    const std::string object = R"({"objectClassName": "domain", "ldhName": "name.example",
        "status": ["active"], "notices": [{"title": "Terms", "description": ["Use kindly."]}]})";
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool kept;
    } cases[] = {
        {"an object", object, 200, true},
        {"an error document", R"({"errorCode": 400, "title": "Bad"})", 200, false},
        {"not JSON", "<html>", 200, false},
        {"no match", object, 404, false},
        {"throttled", object, 429, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record record = RecordFromRdap(c.body, Url, c.status, ObjectKind::Domain);
        ASSERT_EQ(record.rdap != nullptr, c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(record.rdap->objectClass, "domain");
        EXPECT_EQ(RdapText(record), "Domain Name: name.example\nStatus: active\nNotice: Terms\n    Use kindly.\n");
        EXPECT_EQ(record.rdap->conformance, std::vector<std::string>{"no \"rdapConformance\" member"});
        EXPECT_EQ(record.notes, std::vector<std::string>{std::string(Url) + ": no \"rdapConformance\" member"});
    }
}

// The registry's link to the registrar, and the IANA ID the lookup asks by when the link fails:
// the first that a registrar among the domain's own entities gives.
TEST(RecordFromRdapTree, KeepsTheRegistrarsLinkAndIanaIdForTheLookup) {
    const std::string registrar376 =
        R"({"roles": ["registrar"], "publicIds": [{"type": "IANA Registrar ID", "identifier": 376}]})";
    const std::string link = R"({"rel": "related", "type": "application/rdap+json; charset=utf-8",
                                  "href": "https://rdap.registrar.example/domain/name.example"})";
    struct Case {
        const char* what;
        std::string document;
        std::optional<std::string> link;
        std::string ianaId;
        std::string recordsIanaId;
    } cases[] = {
        {"a registrar and a link", R"({"objectClassName": "domain", "links": [)" + link +
             R"(], "entities": [)" + registrar376 + "]}",
         "https://rdap.registrar.example/domain/name.example", "376", "376"},
        {"a link of another type", R"({"objectClassName": "domain", "links": [{"rel": "related",
             "type": "text/html", "href": "https://registrar.example/"}]})", std::nullopt, "", ""},
        {"the second registrar gives the ID", R"({"objectClassName": "domain", "entities": [
             {"roles": ["registrar"], "handle": "R-1"}, )" + registrar376 + "]}",
         std::nullopt, "376", ""},
        {"no domain", R"({"objectClassName": "ip network", "links": [)" + link + R"(], "entities": [)" +
             registrar376 + "]}", std::nullopt, "", "376"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record record = RecordFromRdap(c.document, Url, 200, ObjectKind::Domain);
        ASSERT_TRUE(record.rdap);
        EXPECT_EQ(record.rdap->registrarLink, c.link);
        EXPECT_EQ(record.rdap->registrarIanaId, c.ianaId);
        EXPECT_EQ(record.registrar ? record.registrar->ianaId : "", c.recordsIanaId)
            << "the record's registrar is the first one";
    }
}

}  // namespace
