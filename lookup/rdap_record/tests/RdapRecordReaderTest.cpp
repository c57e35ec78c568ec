// RDAP documents of the kinds registries publish, read into the record.

#include <gtest/gtest.h>

#include "RdapRecordReader.h"

namespace {

// Serves as the fetched URL and as the expected evidence source. Its last path segment is the name
// every record reports, even in the error cases.
constexpr const char* Url = "https://rdap.registry.example/domain/example.com";

// A gTLD registry's domain, its dates written with offsets as some registries write them.
constexpr const char* Domain = R"({
  "objectClassName": "domain", "handle": "2336799_DOMAIN_COM-VRSN", "ldhName": "EXAMPLE.COM",
  "rdapConformance": ["rdap_level_0", "icann_rdap_response_profile_1"],
  "status": ["client delete prohibited", "client transfer prohibited", "active"],
  "events": [{"eventAction": "registration", "eventDate": "1995-08-14T13:00:00+09:00"},
             {"eventAction": "expiration", "eventDate": "2026-08-13T04:00:00.000Z"},
             {"eventAction": "last changed", "eventDate": "2024-08-13T23:01:34-05:00"},
             {"eventAction": "last update of RDAP database", "eventDate": "2026-12-17T01:00:00Z"}],
  "entities": [{
    "objectClassName": "entity", "handle": "376", "roles": ["registrar"], "port43": "whois.registrar.example",
    "publicIds": [{"type": "IANA Registrar ID", "identifier": "376"}],
    "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Example Registrar, Inc."]]],
    "links": [{"rel": "about", "href": "https://registrar.example/", "type": "text/html"}],
    "entities": [{"objectClassName": "entity", "roles": ["abuse"],
      "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", ""],
                                ["tel", {"type": "voice"}, "uri", "tel:+1.5555550100"],
                                ["email", {}, "text", "abuse@registrar.example"]]]}]}, {
    "objectClassName": "entity", "handle": "C-1", "roles": ["registrant"],
    "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", ""],
                              ["org", {}, "text", "Example Holdings"],
                              ["adr", {}, "text", ["", "", ["1 Main St", "Suite 2"], "Springfield", "IL", "62701", "US"]],
                              ["tel", {"type": ["fax"]}, "uri", "tel:+1.5555550199"]]]}],
  "redacted": [{"name": {"type": "Registrant Name"}, "method": "emptyValue",
                "postPath": "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='fn')][3]"},
               {"name": {"type": "Registrant Email"}, "method": "removal"},
               {"name": {"type": "Tech Email"}, "method": "removal"}],
  "nameservers": [{"objectClassName": "nameserver", "ldhName": "A.IANA-SERVERS.NET."},
                  {"objectClassName": "nameserver", "ldhName": "b.iana-servers.net"}],
  "secureDNS": {"delegationSigned": false}
})";

// Status words become camel case ("client delete prohibited" gives clientDeleteProhibited). Dates
// become UTC with fractions dropped: 13:00+09:00 gives 04:00Z, and 23:01:34-05:00 moves to the
// next day, 04:01:34Z. Nameservers are lowered and lose the trailing dot.
TEST(RecordFromRdap, ReadsADomainsFactsRegistrarAndContacts) {
    Record record = RecordFromRdap(Domain, Url, 200, ObjectKind::Domain);
    EXPECT_EQ(record.verdict, Verdict::Registered);
    EXPECT_EQ(record.verdictLine, "HTTP 200");
    EXPECT_EQ(record.name, "example.com");
    ASSERT_TRUE(record.domain);
    const DomainFacts& domain = *record.domain;
    EXPECT_EQ(domain.name, "example.com");
    EXPECT_EQ(domain.handle, "2336799_DOMAIN_COM-VRSN");
    EXPECT_EQ(domain.status, (std::vector<std::string>{"clientDeleteProhibited", "clientTransferProhibited", "active"}));
    EXPECT_EQ(domain.created, "1995-08-14T04:00:00Z");
    EXPECT_EQ(domain.expires, "2026-08-13T04:00:00Z");
    EXPECT_EQ(domain.updated, "2024-08-14T04:01:34Z");
    EXPECT_EQ(domain.nameServers, (std::vector<std::string>{"a.iana-servers.net", "b.iana-servers.net"}));
    EXPECT_EQ(domain.dnssec, false);

    // The registrar's name, IANA id, URL and WHOIS server come from the entity with role
    // registrar. Its nested abuse entity gives the email, and a tel with its "tel:" scheme
    // stripped.
    ASSERT_TRUE(record.registrar);
    EXPECT_EQ(record.registrar->name, "Example Registrar, Inc.");
    EXPECT_EQ(record.registrar->ianaId, "376");
    EXPECT_EQ(record.registrar->url, "https://registrar.example/");
    EXPECT_EQ(record.registrar->whoisServer, "whois.registrar.example");
    EXPECT_EQ(record.registrar->abuseEmail, "abuse@registrar.example");
    EXPECT_EQ(record.registrar->abusePhone, "+1.5555550100");

    // The registrant's withheld name and email are named, not filled; a tech contact the server
    // withheld whole holds only what was withheld.
    ASSERT_EQ(record.contacts.size(), 2u);
    // The registrar entity yields no contact, so the registrant, the second entity, is
    // contacts[0].
    const Contact& registrant = record.contacts[0];
    EXPECT_EQ(registrant.role, "registrant");
    EXPECT_EQ(registrant.handle, "C-1");
    // The empty fn was redacted by emptyValue, so name stays empty and is listed as redacted. The
    // email redaction has no path and is matched by its name alone.
    EXPECT_EQ(registrant.name, "");
    EXPECT_EQ(registrant.organization, "Example Holdings");
    // The adr's third part is an array, and each of its lines is kept.
    EXPECT_EQ(registrant.street, (std::vector<std::string>{"1 Main St", "Suite 2"}));
    EXPECT_EQ(registrant.city, "Springfield");
    EXPECT_EQ(registrant.region, "IL");
    EXPECT_EQ(registrant.postalCode, "62701");
    EXPECT_EQ(registrant.country, "US");
    // A tel whose type parameter is the array ["fax"] fills fax, so phone stays empty.
    EXPECT_EQ(registrant.fax, "+1.5555550199");
    EXPECT_EQ(registrant.phone, "");
    EXPECT_EQ(registrant.redacted, (std::vector<std::string>{"name", "email"}));
    // The document has no technical entity: the "Tech Email" redaction alone makes this contact,
    // its role taken from the name.
    EXPECT_EQ(record.contacts[1].role, "technical");
    EXPECT_EQ(record.contacts[1].redacted, std::vector<std::string>{"email"});

    // Every pointer is a JSON pointer into Domain. For registrar.abuse_email, /1/3/3 is the value
    // of the fourth jCard property of the nested abuse entity. A redaction's evidence is its
    // /redacted/N entry.
    for (auto [field, pointer] : {std::pair{"domain.expires", "/events/1/eventDate"},
                                  std::pair{"domain.status", "/status"},
                                  std::pair{"domain.dnssec", "/secureDNS/delegationSigned"},
                                  std::pair{"registrar.iana_id", "/entities/0/publicIds/0/identifier"},
                                  std::pair{"registrar.url", "/entities/0/links/0/href"},
                                  std::pair{"registrar.abuse_email", "/entities/0/entities/0/vcardArray/1/3/3"},
                                  std::pair{"contacts.0.organization", "/entities/1/vcardArray/1/2/3"},
                                  std::pair{"contacts.0.redacted.name", "/redacted/0"}}) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(record.evidence.count(field));
        EXPECT_EQ(record.evidence.at(field).source, Url);
        EXPECT_EQ(record.evidence.at(field).line, pointer);
    }
    EXPECT_FALSE(record.evidence.count("domain.unicode_name"));
    // The document keeps to RFC 9083, dates with offsets included, so no departure is noted.
    EXPECT_TRUE(record.notes.empty());
}

TEST(RecordFromRdap, ReadsNetworksAndAutonomousSystems) {
    Record network = RecordFromRdap(R"({"objectClassName": "ip network", "handle": "NET-192-0-2-0-1",
        "startAddress": "192.0.2.0", "endAddress": "192.0.2.255", "ipVersion": "v4", "name": "TEST-NET-1",
        "type": "DIRECT ALLOCATION", "country": "US", "parentHandle": "NET-192-0-0-0-0",
        "cidr0_cidrs": [{"v4prefix": "192.0.2.0", "length": 24}], "rdapConformance": ["cidr0"],
        "entities": [{"objectClassName": "entity", "handle": "ABC123-ARIN", "roles": ["registrant"],
          "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Example Networks"],
                                    ["kind", {}, "text", "org"],
                                    ["adr", {"label": "1 Main St\nSpringfield\nIL\n62701\nUnited States"}, "text", ["", "", "", "", "", "", ""]],
                                    ["email", {}, "text", "noc@example.net"]]]}]})",
                                    "https://rdap.arin.example/registry/ip/192.0.2.1", 200, ObjectKind::Ip);
    // The name is the address the URL asks, not the network's start address.
    EXPECT_EQ(network.name, "192.0.2.1");
    ASSERT_TRUE(network.network);
    EXPECT_EQ(network.network->handle, "NET-192-0-2-0-1");
    EXPECT_EQ(network.network->name, "TEST-NET-1");
    EXPECT_EQ(network.network->range, "192.0.2.0 - 192.0.2.255");
    EXPECT_EQ(network.network->cidr, std::vector<std::string>{"192.0.2.0/24"});
    EXPECT_EQ(network.network->type, "DIRECT ALLOCATION");
    EXPECT_EQ(network.network->country, "US");
    EXPECT_EQ(network.network->parent, "NET-192-0-0-0-0");
    ASSERT_EQ(network.contacts.size(), 1u);
    EXPECT_EQ(network.contacts[0].name, "Example Networks");
    EXPECT_EQ(network.contacts[0].email, "noc@example.net");
    EXPECT_FALSE(network.domain);

    // startAutnum is a number and endAutnum a string; both read as 2500.
    Record asn = RecordFromRdap(R"({"objectClassName": "autnum", "handle": "AS2500",
        "startAutnum": 2500, "endAutnum": "2500", "name": "WIDE-BB", "country": "JP",
        "rdapConformance": ["rdap_level_0"]})", "https://rdap.apnic.example/autnum/2500", 200, ObjectKind::Asn);
    ASSERT_TRUE(asn.asn);
    // The name is the URL's last segment, not the handle AS2500.
    EXPECT_EQ(asn.name, "2500");
    EXPECT_EQ(asn.asn->handle, "AS2500");
    EXPECT_EQ(asn.asn->name, "WIDE-BB");
    EXPECT_EQ(asn.asn->start, 2500u);
    EXPECT_EQ(asn.asn->end, 2500u);
    EXPECT_EQ(asn.asn->country, "JP");
}

TEST(RecordFromRdap, GivesTheVerdictTheHttpStatusDecides) {
    // The status decides before the body. A 404 is Available only for a domain kind. A body's
    // title or description becomes the verdictLine text, with line breaks made spaces, so "No
    // network\nfound" reads "No network found". The error is set only for other statuses or an
    // unusable 200.
    struct Case {
        const char* what;
        int status;
        ObjectKind kind;
        const char* body;
        Verdict verdict;
        const char* line;
        const char* error;
    } cases[] = {
        {"a domain not held", 404, ObjectKind::Domain, R"({"errorCode": 404, "title": "Not Found"})",
         Verdict::Available, "HTTP 404: Not Found", ""},
        {"a 404 without JSON", 404, ObjectKind::Domain, "<html>gone</html>", Verdict::Available, "HTTP 404", ""},
        {"an address without a record", 404, ObjectKind::Ip,
         R"({"errorCode": 404, "description": ["No network\nfound"]})", Verdict::Unknown,
         "HTTP 404: No network found", ""},
        {"too many queries", 429, ObjectKind::Domain, "", Verdict::Throttled, "HTTP 429", ""},
        {"a server fault", 503, ObjectKind::Domain, R"({"title": "Maintenance"})", Verdict::Unknown,
         "HTTP 503: Maintenance", "HTTP 503: Maintenance"},
        {"a 200 that is not JSON", 200, ObjectKind::Domain, R"({"objectClassName": "domain")",
         Verdict::Unknown, "HTTP 200", "the answer is not JSON"},
        {"a 200 that is no RDAP object", 200, ObjectKind::Domain, R"(["domain"])", Verdict::Unknown,
         "HTTP 200", "the answer is not an RDAP record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record record = RecordFromRdap(c.body, Url, c.status, c.kind);
        EXPECT_EQ(record.verdict, c.verdict);
        EXPECT_EQ(record.verdictLine, c.line);
        EXPECT_EQ(record.error, c.error);
        EXPECT_EQ(record.name, "example.com");
        // No case reaches an object, so no domain facts are filled.
        EXPECT_FALSE(record.domain);
        // The registry's status decided a 404 or a 429: the URL and the status are its evidence.
        if (c.status == 404 || c.status == 429) {
            // Exactly one evidence entry, keyed "verdict". A 503 or a failed 200 records none,
            // even with a title.
            ASSERT_EQ(record.evidence.size(), 1u);
            EXPECT_EQ(record.evidence["verdict"].source, Url);
            EXPECT_EQ(record.evidence["verdict"].line, "HTTP " + std::to_string(c.status));
        } else {
            EXPECT_TRUE(record.evidence.empty());
        }
    }
}

TEST(RecordFromRdap, ReadsADocumentWithoutItsClassAsTheClassOfThePathAsked) {
    const std::string url = "https://rdap.example/ip/192.0.2.0/24";
    // The document lacks objectClassName; the URL path's "ip" segment makes it a network.
    Record record = RecordFromRdap(R"({"rdapConformance": ["rdap_level_0"], "handle": "NET-1",
        "startAddress": "192.0.2.0", "endAddress": "192.0.2.255", "country": "JP"})", url, 200, ObjectKind::Ip);
    EXPECT_EQ(record.verdict, Verdict::Registered);
    ASSERT_TRUE(record.network);
    EXPECT_EQ(record.network->handle, "NET-1");
    EXPECT_EQ(record.evidence.at("network.country").line, "/country");
    // Guessing the class is a departure, noted with the URL.
    EXPECT_EQ(record.notes, (std::vector<std::string>{
        url + ": no \"objectClassName\" member; read as an ip network, the class of the path asked"}));
    // A saved file has no path: its members tell.
    record = RecordFromRdap(R"({"ldhName": "example.com", "rdapConformance": []})", "saved.json", 200,
                            ObjectKind::Domain);
    // "saved.json" has no class segment, so the ldhName member makes the document a domain.
    EXPECT_EQ(record.verdict, Verdict::Registered);
    ASSERT_TRUE(record.domain);
    EXPECT_EQ(record.domain->name, "example.com");
}

TEST(RecordFromRdap, ReadsJsContactCardsAndNotesWhatDepartsFromTheStandard) {
    // A jscontact_card stands in for a vcardArray. name.full, the email under key e1, the
    // address's locality component and its countryCode fill the contact.
    Record record = RecordFromRdap(R"({"objectClassName": "entity", "handle": "C-9", "roles": ["technical"],
        "jscontact_card": {"@type": "Card", "version": "1.0", "name": {"full": "Taro Yamada"},
          "emails": {"e1": {"address": "taro@example.jp"}},
          "addresses": {"a1": {"components": [{"kind": "locality", "value": "Tokyo"}], "countryCode": "JP"}}},
        "events": [{"eventAction": "registration", "eventDate": "2001/02/03"}]})",
                                   "https://rdap.example/entity/C-9", 200, ObjectKind::Other);
    EXPECT_EQ(record.verdict, Verdict::Registered);
    ASSERT_EQ(record.contacts.size(), 1u);
    EXPECT_EQ(record.contacts[0].name, "Taro Yamada");
    EXPECT_EQ(record.contacts[0].email, "taro@example.jp");
    EXPECT_EQ(record.contacts[0].city, "Tokyo");
    EXPECT_EQ(record.contacts[0].country, "JP");
    // The evidence pointer runs through the JSContact map key e1 rather than an array index.
    EXPECT_EQ(record.evidence.at("contacts.0.email").line, "/jscontact_card/emails/e1/address");
    // The notes come in reading order: the missing rdapConformance first, then the slashed date
    // with its pointer.
    EXPECT_EQ(record.notes, (std::vector<std::string>{
        "https://rdap.example/entity/C-9: no \"rdapConformance\" member",
        "https://rdap.example/entity/C-9: a date that is not RFC 3339 at /events/0/eventDate"}));
}

}  // namespace
