#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One RDAP answer read for display: the record's reading (RdapRecordReader.h) and its text
// (RdapText.h) in one, for callers that want the text without the record.
struct RdapRecord {
    // A readable text in the manner of a WHOIS reply, one field a line, ending in a line break.
    // Values are as the server gave them, with line breaks and tabs inside a value made spaces;
    // other control characters are left for the terminal's own escaping.
    std::string text;
    // For a domain: the registry's "related" link to the registrar's RDAP record, if any.
    std::optional<std::string> registrarUrl;
    std::string objectClass;  // "domain", "ip network", ...
    // Where the document departs from RFC 9083, one line each, for standard error under --verbose.
    std::vector<std::string> conformance;
};

struct RdapReading {
    std::optional<RdapRecord> record;  // nullopt when the document is not an RDAP record
    std::string error;  // then: an error of ParseBoundedJson or "not an RDAP record"
};

// Reads an answer's JSON: it must be an object of a class it names, or that the path of url (the
// https:// URL it was asked at) or else its members show (RdapObjectClass.h). Never throws; any
// JSON, however shaped, either renders or is refused. The lookup itself reads the record
// (RecordFromRdapTree) and renders its text (RdapText).
RdapReading ReadRdapRecord(std::string_view json, std::string_view url = {});
// The same for a document already parsed (see ParseBoundedJson).
RdapReading ReadRdapTree(const nlohmann::json& document, std::string_view url = {});

// The lines a server's error document gives (title, description, notices), for a "no match" or a
// failure; empty when the body is not a JSON object or says nothing.
std::string RdapErrorText(std::string_view json);

// The same, read once with whether the body is JSON (within ParseBoundedJson's limits) at all.
struct RdapErrorDocument {
    bool isJson = false;
    std::string text;
};
RdapErrorDocument ReadRdapError(std::string_view json);
// The lines of an error document already parsed.
std::string RdapErrorTextOf(const nlohmann::json& document);
