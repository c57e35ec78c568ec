#pragma once

// One answer about one name, the same whichever protocol gave it: plain data, with no JSON,
// sockets or storage in it. Readers fill it, renderers print it, and each field read says where
// it came from (evidence), so that a user can check any value against the reply.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class ObjectKind { Domain, Ip, Asn, Other };

enum class Verdict {
    Registered,  // the registry holds the object
    Available,   // a domain name the registry does not hold
    Reserved,    // reserved, blocked or not open for registration
    Throttled,   // the server refused for query rate or quota
    Unknown,     // cannot tell, or the lookup failed (then Record::error says why)
};

// A server asked, in the order asked.
struct RecordSource {
    enum class Protocol { Whois, Rdap } protocol = Protocol::Whois;
    std::string server;  // Whois: the host asked
    int port = 43;       // Whois
    std::string url;     // Rdap: the URL read
};

// Where a field's value was read: the server (host, or the RDAP URL) and the reply line as it
// stands in the decoded reply, or for RDAP the JSON member (a JSON pointer such as
// "/events/1/eventDate").
struct Evidence {
    std::string source;
    std::string line;
};

// Times are "YYYY-MM-DDTHH:MM:SSZ" in UTC when the reply gives a time, "YYYY-MM-DD" when it gives
// a date only; empty when not given.
struct DomainFacts {
    std::string name;         // ASCII form, lower case
    std::string unicodeName;  // the U-label form, when it differs or the server gives it
    std::string handle;
    std::vector<std::string> status;  // EPP form where one maps (RFC 8056), else as written
    std::string created;
    std::string updated;
    std::string expires;
    std::vector<std::string> nameServers;  // lower case, no trailing dot
    std::optional<bool> dnssec;
};

struct RegistrarFacts {
    std::string name;
    std::string ianaId;
    std::string url;
    std::string whoisServer;
    std::string abuseEmail;
    std::string abusePhone;
};

struct Contact {
    std::string role;  // registrant, admin, tech, billing, abuse, ... as the reply names it
    std::string handle;
    std::string name;
    std::string organization;
    std::vector<std::string> street;
    std::string city;
    std::string region;
    std::string postalCode;
    std::string country;
    std::string email;
    std::string phone;
    std::string fax;
    // Fields the registry withholds or redacts ("name", "email", ...); their values stay empty.
    std::vector<std::string> redacted;
};

struct NetworkFacts {
    std::string handle;
    std::string name;
    std::string range;              // "first - last" as given
    std::vector<std::string> cidr;  // "192.0.2.0/24"
    std::string country;
    std::string type;
    std::string parent;
};

struct AsnFacts {
    std::string handle;
    std::string name;
    std::optional<std::uint32_t> start;
    std::optional<std::uint32_t> end;
    std::string country;
};

// One line of an RDAP document's text: "label: value", or a line standing alone (a notice's).
struct RdapLine {
    std::string label;
    std::string value;  // as the server gave it; the text puts it on one line
    bool alone = false;  // the value is the whole line
};

// What an RDAP document shows beyond the facts, kept so that its text is rendered from the record
// (RdapText) and the lookup follows the registrar from it.
struct RdapShown {
    std::string objectClass;    // "domain", "ip network", ...
    std::vector<RdapLine> lines;  // in the order the text shows them
    // Where the document departs from RFC 9083, one line each, for standard error under --verbose.
    std::vector<std::string> conformance;
    // A domain's: the registry's "related" link to the registrar's RDAP record, if any, and the
    // first IANA Registrar ID its registrar entities give (empty: none).
    std::optional<std::string> registrarLink;
    std::string registrarIanaId;
};

struct Record {
    std::string query;  // the name as typed
    std::string name;   // the name asked, ASCII form
    ObjectKind kind = ObjectKind::Other;

    Verdict verdict = Verdict::Unknown;
    std::string verdictLine;  // the reply line, RDAP status or HTTP status that decided it
    std::string error;        // why the lookup failed, when it did
    std::string errorKind;    // with error: its kind (FailureKindName: dns, refused, timeout, ...)

    std::vector<RecordSource> sources;

    std::optional<DomainFacts> domain;
    std::optional<RegistrarFacts> registrar;
    std::vector<Contact> contacts;
    std::optional<NetworkFacts> network;
    std::optional<AsnFacts> asn;

    // Field path ("domain.expires", "registrar.name", "contacts.0.email", ...) to where it was read.
    std::map<std::string, Evidence> evidence;

    // For standard error under --verbose: lines a reader did not recognise, formats that drifted.
    std::vector<std::string> notes;

    // An RDAP document's record (HTTP 200, an object): what its text shows. Shared, so that a
    // copy of the record does not copy the text's lines.
    std::shared_ptr<const RdapShown> rdap;
};
