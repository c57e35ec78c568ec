#pragma once

// The registry formats as the build compiles them from formats/*.tsv: which label of which
// layout gives which record field, and which server writes which format. The generator reads the
// Field names below from this header, so a new field is added here and nowhere else.

#include <span>
#include <string_view>

#include "RecordTime.h"

namespace whois_format {

// Grouped by the part of the record each fills; the reader takes each group as a range.
enum class Field {
    Ignore,  // a label the format is known to write and the record does not keep
    DomainName,
    DomainUnicodeName,
    DomainHandle,
    DomainStatus,
    DomainCreated,
    DomainUpdated,
    DomainExpires,
    DomainNameServers,
    DomainDnssec,
    RegistrarName,
    RegistrarIanaId,
    RegistrarUrl,
    RegistrarWhoisServer,
    RegistrarAbuseEmail,
    RegistrarAbusePhone,
    ContactHandle,
    ContactName,
    ContactOrganization,
    ContactStreet,
    ContactCity,
    ContactRegion,
    ContactPostalCode,
    ContactCountry,
    ContactEmail,
    ContactPhone,
    ContactFax,
    NetworkHandle,
    NetworkName,
    NetworkRange,
    NetworkCidr,
    NetworkCountry,
    NetworkType,
    NetworkParent,
    AsnHandle,
    AsnName,
    AsnNumber,  // "AS64496", "64496" or a range "AS64496 - AS64511"
    AsnCountry,
    VerdictAvailable,  // the label is the registry's text, not a line's label
    VerdictReserved,
    VerdictThrottled,
    Redacted,       // a value meaning "withheld" ("REDACTED FOR PRIVACY")
    DnssecSigned,   // a DNSSEC value meaning signed
    DnssecUnsigned,
    LayoutBanner,  // a banner or footer text that names the format ("This is the AFNIC Whois server")
    ObjectStart,   // the first label of a later object (paragraph) and the role it belongs to
};

// How a value is taken from its line.
enum Flag : unsigned {
    None = 0,
    Multi = 1,       // every such line adds a value (a list, or lines of a street)
    Block = 2,       // the values are the lines indented under the label
    List = 4,        // one line holds several values, comma-separated
    Paren = 8,       // the value is the text in parentheses: "Connected (2027/03/31)"
    FirstWord = 16,  // the value is the first word: "ns1.example.de 192.0.2.1"
    WholeLine = 32,  // a verdict text that must be the whole line
    Anywhere = 64,   // a verdict text found anywhere in the line, not only at its start
    Last = 128,      // a later line replaces the value: the most specific of several blocks
    Prefix = 256,    // the label is a phrase the value follows without a colon ("Record created on")
    First = 512,     // a banner that must be the reply's first line; it outweighs the server table
    LastWord = 1024,  // the value is the last of several words: "EXAMPLE.TK is Active"
    English = 2048,   // an ASCII value outweighs an earlier one in another script (the English twin)
    YesState = 4096,  // a yes/no value; yes gives the state the label names ("hold: YES")
    Within = 8192,    // a word within a label no row reads: "expir" in "Domain Expiration Date";
                      // an ignore row's word ("registrant") keeps the label from every such row
};

enum class Layout {
    Colon,    // "Label: value", with indented blocks and "[Section]" headers
    Bracket,  // "[Label]  value" and "a. [Label]  value" (.jp registry, JPNIC)
};

// Labels within a later object (rule of RPSL-like replies: the domain's own fields come from its
// object only): "@registrar > organization" reads a line of a registrar object, "@contact > e-mail"
// a line of any contact object, whose role is the row's "object" ("contact.object.email").
// An object row's label may be "LABEL = VALUE" (IANA's "contact: administrative") or a comment
// heading "% Registrant" the object stands under.
struct FormatRow {
    Field field;
    std::string_view role;   // contacts: "registrant", "admin", "tech", ...; objects: their role
    std::string_view label;  // "Registry Expiry Date", "Registrar > URL" (within a section)
    unsigned flags;
    unsigned sourceLine;  // the row's line in its file, for notes
};

struct Format {
    std::string_view name;  // the file's name without .tsv
    Layout layout;
    std::span<const FormatRow> rows;
};

// How a server writes times that carry no zone.
enum class LocalTime {
    Utc,     // as UTC
    Offset,  // at the fixed offset given ("+08:00")
    DateOnly,  // in a zone with summer time: only the date is kept
};

struct ServerFormat {
    std::string_view server;  // a host, or a pattern with one '*' ("whois.nic.*")
    std::string_view format;
    DateOrder order;
    LocalTime local;
    std::string_view offset;  // LocalTime::Offset: "+08:00"
};

// Every format, the rows that hold for all of them ("common"), and the server list in file order.
std::span<const Format> Formats();
const Format& CommonRows();
std::span<const ServerFormat> Servers();

}  // namespace whois_format
