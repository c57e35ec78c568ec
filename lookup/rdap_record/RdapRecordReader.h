#pragma once

// An RDAP document (RFC 9083: domain, nameserver, entity, ip network, autnum) read into the
// record, each field's evidence being the URL and the JSON pointer of the member it came from.
// The one reader of an RDAP object: the same walk keeps what its text shows (Record::rdap), from
// which RdapText renders it.

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "Record.h"

// The record of the document fetched from url with this HTTP status. 200: the object's record;
// 404: "available" for a domain, "unknown" for anything else, the server's words in verdictLine;
// 429: "throttled" (both with the evidence "verdict": the URL and the status); any other status,
// or a 200 whose body is no RDAP object: "unknown" with the reason in error. A document without
// "objectClassName" is read as the class of url's path, else of its members (RdapObjectClass.h). Fills name (the name the URL asks), kind, verdict, verdictLine, error, the
// facts, evidence and notes (where the document departs from RFC 9083), and for an object, rdap;
// the caller fills query and sources. Never throws.
Record RecordFromRdap(std::string_view json, std::string_view url, int httpStatus, ObjectKind kind);

// The same for a document already parsed (see ParseBoundedJson); a discarded or null tree stands for
// a body that was not JSON.
Record RecordFromRdapTree(const nlohmann::json& document, std::string_view url, int httpStatus,
                          ObjectKind kind);
