// tovrel-whois-query over RDAP as registries now write it: withheld fields, JSContact, the
// registrar by its IANA ID, name servers and entities, the user's services file, and the notes
// on a document that departs from the standard.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "HttpsTestServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

constexpr const char* RdapType = "application/rdap+json";

// "able" has no port-43 service in the server table.
const std::string Withheld = R"({"objectClassName": "domain", "ldhName": "withheld.able",
  "rdapConformance": ["rdap_level_0", "redacted"],
  "entities": [{"objectClassName": "entity", "roles": ["registrar"],
                "publicIds": [{"type": "IANA Registrar ID", "identifier": "9999"}],
                "vcardArray": ["vcard", [["fn", {}, "text", "Example Registrar"]]]},
               {"objectClassName": "entity", "roles": ["registrant"],
                "vcardArray": ["vcard", [["fn", {}, "text", ""], ["email", {}, "text", "t***@example.jp"]]],
                "jscontact_card": {"@type": "Card", "organizations": {"o": {"name": "Example KK"}}}}],
  "redacted": [{"name": {"type": "Registrant Name"}, "method": "emptyValue", "reason": {"type": "Server policy"},
                "postPath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='fn')][3]"},
               {"name": {"type": "Registrant Email"}, "method": "partialValue"},
               {"name": {"type": "Tech Email"}, "method": "removal", "reason": {"description": "Privacy"}}]})";

const std::string Sloppy = R"({"objectClassName": "domain", "ldhName": "sloppy.able",
  "events": [{"eventAction": "expiration", "eventDate": "2027/01/02"}],
  "links": [{"href": "https://registry.example/"}]})";

class WhoisQueryRdapObjects : public testing::Test {
protected:
    ToolRun Run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--rdap-bootstrap", server_.Base() + "/bootstrap/",
                                        "--rdap-registrar-ids", server_.Base() + "/ids/registrar-ids-1.csv",
                                        "--cacert", certificate_.certificateFile};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunTool(WhoisQuery, all, {},
                       {"LC_ALL=C.UTF-8", "XDG_CACHE_HOME=" + folder_.Path() + "/cache",
                        "XDG_CONFIG_HOME=" + folder_.Path() + "/config", "HOME=" + folder_.Path()});
    }
    std::string Url(const std::string& path) const { return server_.Base() + path; }

    TestFolder folder_;
    TestCertificate certificate_ = TestCertificate::Make(folder_.Path(), "server", "IP:127.0.0.1");
    HttpsTestServer server_{certificate_, {
        {"/bootstrap/dns.json", {{200, R"({"services": [[["able"], ["{{BASE}}/rdap/"]]]})"}}},
        {"/bootstrap/object-tags.json",
         {{200, R"({"services": [[["ops@registry.example"], ["EXAMPLE"], ["{{BASE}}/tagged/"]]]})"}}},
        {"/ids/registrar-ids-1.csv",
         {{200, "ID,Registrar Name,Status,RDAP Base URL\n9999,Example Registrar,Accredited,{{BASE}}/registrar/\n"}}},
        {"/rdap/domain/withheld.able", {{200, Withheld, {}, RdapType}}},
        {"/registrar/domain/withheld.able",
         {{200, R"({"objectClassName": "domain", "ldhName": "withheld.able", "handle": "BY-ID",
                   "rdapConformance": ["rdap_level_0"]})", {}, RdapType}}},
        {"/rdap/domain/sloppy.able", {{200, Sloppy, {}, RdapType}}},
        {"/own/domain/sloppy.able", {{200, R"({"objectClassName": "domain", "ldhName": "own.able"})", {}, RdapType}}},
        {"/rdap/nameserver/ns1.sloppy.able",
         {{200, R"({"objectClassName": "nameserver", "ldhName": "ns1.sloppy.able",
                   "ipAddresses": {"v4": ["192.0.2.53"]}})", {}, RdapType}}},
        {"/tagged/entity/H1-EXAMPLE",
         {{200, R"({"objectClassName": "entity", "handle": "H1-EXAMPLE", "roles": ["technical"],
                   "jscontact_card": {"@type": "Card", "name": {"full": "Hanako Sato"}}})", {}, RdapType}}},
    }};
};

TEST_F(WhoisQueryRdapObjects, MarksWithheldFieldsAndFindsTheRegistrarByItsIanaId) {
    ToolRun run = Run({"--verbose", "withheld.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "# " + Url("/rdap/domain/withheld.able") + "\n\n"
                       "Domain Name: withheld.able\n"
                       "Registrar: Example Registrar\n"
                       "Registrar IANA ID: 9999\n"
                       "Registrant Name: (redacted: Server policy)\n"
                       "Registrant Organization: Example KK\n"
                       "Registrant Email: t***@example.jp (partly redacted)\n"
                       "Tech Email: (redacted: Privacy)\n"
                       "\n# " + Url("/registrar/domain/withheld.able") + "\n\n"
                       "Domain Name: withheld.able\nHandle: BY-ID\n");
    EXPECT_NE(run.err.find("rdap: the registry gives no RDAP link to the registrar's record; asking by the "
                           "registrar's IANA ID 9999\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("rdap: the registrar's RDAP record by its IANA ID: " +
                           Url("/registrar/domain/withheld.able") + "\n"), std::string::npos) << run.err;
}

TEST_F(WhoisQueryRdapObjects, NotesWhatDepartsFromTheStandardAndReadsTheUsersServices) {
    ToolRun run = Run({"--verbose", "sloppy.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name: sloppy.able\nExpiration: 2027/01/02\n");
    const std::string url = Url("/rdap/domain/sloppy.able");
    for (const std::string& note : {"no \"rdapConformance\" member", "a link without \"rel\" at /links/0",
                                    "a date that is not RFC 3339 at /events/0/eventDate"})
        EXPECT_NE(run.err.find("rdap: " + url + " departs from RFC 9083: " + note + "\n"), std::string::npos)
            << run.err;
    EXPECT_EQ(Run({"sloppy.able"}).err, "") << "the notes are for --verbose";

    const std::string config = folder_.Path() + "/config/tovrel-whois";
    ASSERT_EQ(mkdir((folder_.Path() + "/config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    std::ofstream(config + "/rdap-services.json")
        << R"({"services": [[["able"], [")" + server_.Base() + R"(/own/"]]]})";
    run = Run({"--verbose", "sloppy.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Domain Name: own.able\n");
    EXPECT_NE(run.err.find("rdap: the RDAP service from " + config + "/rdap-services.json\n"), std::string::npos)
        << run.err;
}

TEST_F(WhoisQueryRdapObjects, AsksForANameServerAndForAnEntityByItsTag) {
    ToolRun run = Run({"--object", "nameserver", "NS1.sloppy.able"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Name Server: ns1.sloppy.able\nName Server Address: 192.0.2.53\n");

    run = Run({"--object=entity", "H1-EXAMPLE"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Tech Handle: H1-EXAMPLE\nTech Name: Hanako Sato\n");

    run = Run({"--object", "entity", "NOTAG"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tovrel-whois-query: NOTAG is not an entity handle with its registry's tag (such as ABC123-ARIN)\n");
    run = Run({"--object", "network", "x"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tovrel-whois-query: --object is nameserver or entity (see tovrel-whois-query --help)\n");
    run = Run({"--rdap-registrar-ids", "http://127.0.0.1:9/ids.csv", "x.able"});
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
