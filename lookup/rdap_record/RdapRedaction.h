#pragma once

// What a server says it withheld, from an RDAP document's "redacted" member (RFC 9537): each
// redacted field named by its contact's role and the field, read from the field's JSONPath as the
// common profiles write it (the ICANN gTLD profile's), or else from the field's name.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

enum class RedactionMethod { Removal, EmptyValue, PartialValue, ReplacementValue };

struct Redaction {
    std::string name;    // as the server names the field ("Registrant Name"); may be empty
    std::string reason;  // the reason's description; may be empty
    RedactionMethod method = RedactionMethod::Removal;
    // The contact's role ("registrant", "administrative", "technical", ...), empty when the field is
    // no contact's or neither path nor name says which.
    std::string role;
    // The record's name of the field: "name", "organization", "street", "city", "region",
    // "postal_code", "country", "email", "phone", "fax" or "handle"; empty when unknown.
    std::string field;
    std::string pointer;  // of this entry, "/redacted/N"
};

// The entries of the document's "redacted" member; entries of the wrong shape are skipped, an
// unknown method is read as removal (the member's default).
std::vector<Redaction> ReadRedactions(const nlohmann::json& document);

// What stands in the text where the value would be: "(redacted: Server policy)",
// "(partly redacted: ...)", "(replaced: ...)"; without ": ..." when no reason is given.
std::string RedactionMark(const Redaction& redaction);

// Whether the value left in the document may be shown beside the mark (a partial or replacement
// value); a removed or emptied field shows the mark alone.
bool ShowsValue(const Redaction& redaction);
