#include <gtest/gtest.h>

#include "RdapRecord.h"

namespace {

// A registry's domain record as gTLD registries shape it, cut down to one of everything.
constexpr const char* Domain = R"({
  "objectClassName": "domain", "handle": "2336799_DOMAIN_COM-VRSN",
  "ldhName": "xn--r8jz45g.example", "unicodeName": "例え.example",
  "links": [
    {"value": "https://rdap.registry.example/domain/xn--r8jz45g.example", "rel": "self",
     "href": "https://rdap.registry.example/domain/xn--r8jz45g.example", "type": "application/rdap+json"},
    {"rel": "related", "href": "https://rdap.registrar.example/domain/xn--r8jz45g.example",
     "type": "application/rdap+json"}],
  "status": ["client delete prohibited", "client transfer prohibited"],
  "entities": [{
    "objectClassName": "entity", "handle": "292", "roles": ["registrar"],
    "publicIds": [{"type": "IANA Registrar ID", "identifier": "292"}],
    "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", ""],
                              ["fn", {}, "text", "Example Registrar, Inc."],
                              ["url", {}, "uri", "https://registrar.example"]]],
    "entities": [{
      "objectClassName": "entity", "roles": ["abuse"],
      "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", ""],
                                ["tel", {"type": "voice"}, "uri", "tel:+1.5555555555"],
                                ["email", {}, "text", "abuse@registrar.example"]]]}]}, {
    "objectClassName": "entity", "handle": "C-1", "roles": ["registrant", "technical"],
    "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Taro Yamada"],
                              ["org", {}, "text", "Example KK"],
                              ["adr", {}, "text", ["", "", ["1-2-3 Chiyoda", "Floor 4"], "Tokyo", "", "100-0001", "JP"]],
                              ["adr", {"label": "Postfach 1\nBerlin"}, "text", ["", "", "", "", "", "", ""]],
                              ["email", {}, "text", "taro@example.jp"]]]}],
  "events": [{"eventAction": "registration", "eventDate": "1995-08-14T04:00:00Z"},
             {"eventAction": "expiration", "eventDate": "2026-08-13T04:00:00Z"},
             {"eventAction": "last changed", "eventDate": "2024-08-14T07:01:34Z"},
             {"eventAction": "last update of RDAP database", "eventDate": "2026-12-17T01:00:00Z"},
             {"eventAction": "transfer"}],
  "secureDNS": {"delegationSigned": true,
                "dsData": [{"keyTag": 370, "algorithm": 13, "digestType": 2, "digest": "BE74359954660069D5C6"}]},
  "nameservers": [{"objectClassName": "nameserver", "ldhName": "A.IANA-SERVERS.NET",
                   "ipAddresses": {"v4": ["199.43.135.53"], "v6": ["2001:500:8f::53"]}},
                  {"objectClassName": "nameserver", "ldhName": "B.IANA-SERVERS.NET"}],
  "port43": "whois.registry.example",
  "remarks": [{"description": ["Remark text"]}],
  "notices": [{"title": "Terms of Use", "description": ["Service subject to Terms of Use."],
               "links": [{"href": "https://registry.example/terms", "type": "text/html"}]}],
  "rdapConformance": ["rdap_level_0"]
})";

TEST(ReadRdapRecord, ShowsADomainRecordOneFieldALine) {
    RdapReading reading = ReadRdapRecord(Domain);
    ASSERT_TRUE(reading.record) << reading.error;
    EXPECT_EQ(reading.record->text,
              "Domain Name: xn--r8jz45g.example\n"
              "Domain Name (Unicode): 例え.example\n"
              "Handle: 2336799_DOMAIN_COM-VRSN\n"
              "Status: client delete prohibited\n"
              "Status: client transfer prohibited\n"
              "Registration: 1995-08-14T04:00:00Z\n"
              "Expiration: 2026-08-13T04:00:00Z\n"
              "Last Changed: 2024-08-14T07:01:34Z\n"
              "Last update of RDAP database: 2026-12-17T01:00:00Z\n"
              "WHOIS Server: whois.registry.example\n"
              "Registrar: Example Registrar, Inc.\n"
              "Registrar IANA ID: 292\n"
              "Registrar URL: https://registrar.example\n"
              "Abuse Contact Email: abuse@registrar.example\n"
              "Abuse Contact Phone: +1.5555555555\n"
              "Registrant Handle: C-1\n"
              "Registrant Name: Taro Yamada\n"
              "Registrant Organization: Example KK\n"
              "Registrant Address: 1-2-3 Chiyoda, Floor 4, Tokyo, 100-0001, JP\n"
              "Registrant Address: Postfach 1 Berlin\n"
              "Registrant Email: taro@example.jp\n"
              "Tech Handle: C-1\n"
              "Tech Name: Taro Yamada\n"
              "Tech Organization: Example KK\n"
              "Tech Address: 1-2-3 Chiyoda, Floor 4, Tokyo, 100-0001, JP\n"
              "Tech Address: Postfach 1 Berlin\n"
              "Tech Email: taro@example.jp\n"
              "Name Server: A.IANA-SERVERS.NET\n"
              "Name Server Address: 199.43.135.53\n"
              "Name Server Address: 2001:500:8f::53\n"
              "Name Server: B.IANA-SERVERS.NET\n"
              "DNSSEC: signedDelegation\n"
              "DNSSEC DS Data: 370 13 2 BE74359954660069D5C6\n"
              "Remark:\n"
              "    Remark text\n"
              "Notice: Terms of Use\n"
              "    Service subject to Terms of Use.\n"
              "    https://registry.example/terms\n");
    EXPECT_EQ(reading.record->registrarUrl, "https://rdap.registrar.example/domain/xn--r8jz45g.example");
}

TEST(ReadRdapRecord, ShowsNetworksAndAutonomousSystems) {
    RdapReading network = ReadRdapRecord(R"({"objectClassName": "ip network", "handle": "NET-192-0-2-0-1",
        "startAddress": "192.0.2.0", "endAddress": "192.0.2.255", "ipVersion": "v4", "name": "TEST-NET-1",
        "type": "ASSIGNMENT", "country": "US", "parentHandle": "NET-192-0-0-0-0",
        "cidr0_cidrs": [{"v4prefix": "192.0.2.0", "length": 24}],
        "links": [{"rel": "related", "href": "https://elsewhere.example/", "type": "application/rdap+json"}]})");
    ASSERT_TRUE(network.record);
    EXPECT_EQ(network.record->text,
              "Handle: NET-192-0-2-0-1\nStart Address: 192.0.2.0\nEnd Address: 192.0.2.255\n"
              "CIDR: 192.0.2.0/24\nIP Version: v4\nName: TEST-NET-1\nType: ASSIGNMENT\nCountry: US\n"
              "Parent Handle: NET-192-0-0-0-0\n");
    EXPECT_FALSE(network.record->registrarUrl) << "only a domain's registry links to a registrar";

    RdapReading autnum = ReadRdapRecord(R"({"objectClassName": "autnum", "handle": "AS2500",
        "startAutnum": 2500, "endAutnum": 2500, "name": "WIDE-BB", "country": "JP",
        "entities": [{"roles": ["administrative"], "handle": "JP00000127",
                      "vcardArray": ["vcard", [["fn", {}, "text", "Line one\r\nline two"]]]}]})");
    ASSERT_TRUE(autnum.record);
    EXPECT_EQ(autnum.record->text,
              "Handle: AS2500\nStart Autnum: 2500\nEnd Autnum: 2500\nName: WIDE-BB\nCountry: JP\n"
              "Admin Handle: JP00000127\nAdmin Name: Line one  line two\n");
}

TEST(ReadRdapRecord, RefusesWhatIsNotJsonOrNotRdap) {
    struct Case {
        const char* document;
        const char* error;
    } cases[] = {
        {"", "not JSON"},
        {"<html><body>Rate limited</body></html>", "not JSON"},
        {R"({"objectClassName": "domain")", "not JSON"},
        {"[1, 2]", "not an RDAP record"},
        {R"("domain")", "not an RDAP record"},
        {R"({"handle": "H-1", "port43": "whois.example"})", "not an RDAP record"},
        {R"({"errorCode": 400, "ldhName": "example.com"})", "not an RDAP record"},
        {R"({"objectClassName": 7})", "not an RDAP record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        RdapReading reading = ReadRdapRecord(c.document);
        EXPECT_FALSE(reading.record);
        EXPECT_EQ(reading.error, c.error);
    }
}

TEST(ReadRdapRecord, ReadsADocumentWithoutItsClassByThePathAskedOrElseByItsMembers) {
    struct Case {
        const char* document;
        const char* url;
        const char* objectClass;
        const char* text;
        const char* note;
    } cases[] = {
        {R"({"rdapConformance": [], "ldhName": "example.com"})", "https://rdap.example/domain/example.com",
         "domain", "Domain Name: example.com\n", "read as a domain, the class of the path asked"},
        // The path outranks the members: a network asked for is a network.
        {R"({"rdapConformance": [], "handle": "NET-1", "ldhName": "odd"})", "https://rdap.example/ip/192.0.2.0/24",
         "ip network", "Handle: NET-1\n", "read as an ip network, the class of the path asked"},
        {R"({"rdapConformance": [], "handle": "AS1", "startAutnum": 1})", "https://rdap.example/autnum/1?x=/domain/",
         "autnum", "Handle: AS1\nStart Autnum: 1\n", "read as an autnum, the class of the path asked"},
        {R"({"rdapConformance": [], "ldhName": "ns1.example.com"})", "https://rdap.example/nameserver/ns1.example.com",
         "nameserver", "Name Server: ns1.example.com\n", "read as a nameserver, the class of the path asked"},
        {R"({"rdapConformance": [], "handle": "E-1"})", "https://rdap.example/entity/E-1", "entity", "Entity Handle: E-1\n",
         "read as an entity, the class of the path asked"},
        // No path known (a saved file): the members tell.
        {R"({"rdapConformance": [], "ldhName": "example.com"})", "saved/domain/x.json", "domain",
         "Domain Name: example.com\n", "read as a domain by its members"},
        {R"({"rdapConformance": [], "startAddress": "192.0.2.0", "endAddress": "192.0.2.255"})", "", "ip network",
         "Start Address: 192.0.2.0\nEnd Address: 192.0.2.255\n", "read as an ip network by its members"},
        {R"({"rdapConformance": [], "ldhName": "ns1.example.com", "ipAddresses": {"v4": ["192.0.2.1"]}})", "",
         "nameserver", nullptr, "read as a nameserver by its members"},
        {R"({"rdapConformance": [], "handle": "E-1", "roles": ["registrant"]})", "", "entity", nullptr,
         "read as an entity by its members"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        RdapReading reading = ReadRdapRecord(c.document, c.url);
        ASSERT_TRUE(reading.record) << reading.error;
        EXPECT_EQ(reading.record->objectClass, c.objectClass);
        if (c.text) {
            EXPECT_EQ(reading.record->text, c.text);
        }
        EXPECT_EQ(reading.record->conformance,
                  std::vector<std::string>{std::string("no \"objectClassName\" member; ") + c.note});
    }
    // Neither the path nor the members tell, or the document is a server's error.
    EXPECT_FALSE(ReadRdapRecord(R"({"handle": "X"})", "https://rdap.example/help").record);
    EXPECT_FALSE(ReadRdapRecord(R"({"errorCode": 404, "title": "Not Found"})",
                                "https://rdap.example/domain/example.com").record);
    // A class the document names stands, whatever the path.
    RdapReading named = ReadRdapRecord(R"({"objectClassName": "entity", "handle": "E-2"})",
                                       "https://rdap.example/domain/example.com");
    ASSERT_TRUE(named.record);
    EXPECT_EQ(named.record->objectClass, "entity");
}

TEST(ReadRdapRecord, SkipsMembersOfTheWrongShapeAndStopsAtDeepNesting) {
    RdapReading odd = ReadRdapRecord(R"({"objectClassName": "domain", "ldhName": ["x"], "status": "active",
        "events": [7, {"eventAction": 1, "eventDate": "2020"}], "entities": {"roles": 1},
        "nameservers": [null, {"ldhName": {}}], "secureDNS": [], "notices": [{"description": "x"}],
        "links": [{"rel": "related", "href": 5, "type": "application/rdap+json"}]})");
    ASSERT_TRUE(odd.record);
    EXPECT_EQ(odd.record->text, "Notice:\n");
    EXPECT_FALSE(odd.record->registrarUrl);

    std::string deep = R"({"roles": ["registrant"], "handle": "H"})";
    for (int i = 0; i < 200; ++i) deep = R"({"roles": ["technical"], "entities": [)" + deep + "]}";
    RdapReading nested = ReadRdapRecord(R"({"objectClassName": "domain", "entities": [)" + deep + "]}");
    ASSERT_TRUE(nested.record);
    EXPECT_EQ(nested.record->text.find("Registrant"), std::string::npos);
}

TEST(RdapErrorText, GivesTheServersTitleDescriptionAndNotices) {
    EXPECT_EQ(RdapErrorText(R"({"errorCode": 404, "title": "Not Found", "description": ["No such domain."],
        "notices": [{"title": "Terms", "description": ["Use is limited."]}]})"),
              "Not Found\nNo such domain.\nNotice: Terms\n    Use is limited.\n");
    EXPECT_EQ(RdapErrorText("Not Found"), "");
    EXPECT_EQ(RdapErrorText("{}"), "");
}

}  // namespace
