#pragma once

// The record as one JSON object on one line, without a line break, for scripts (jq and the like).
//
// Members, in this order:
//   query, name, kind ("domain", "ip", "asn", "other"), verdict ("registered", "available",
//   "reserved", "throttled", "unknown"), verdict_line   -- always
//   error                                                -- only when the lookup failed
//   sources: [{"protocol":"whois","server":H,"port":P} | {"protocol":"rdap","url":U}] -- always
//   domain {name, unicode_name, handle, status[], created, updated, expires, name_servers[],
//           dnssec}                                      -- when the record has one
//   registrar {name, iana_id, url, whois_server, abuse_email, abuse_phone}
//   contacts [{role, handle, name, organization, street[], city, region, postal_code, country,
//              email, phone, fax, redacted[]}]
//   network {handle, name, range, cidr[], country, type, parent}
//   asn {handle, name, start, end, country}              -- start and end are numbers
//   evidence {"domain.expires": "SERVER: LINE", ...}      -- always, {} when nothing was read
//
// What is left out: inside domain, registrar, contacts, network and asn an empty text, an empty
// list and a missing number are left out, so a member present always holds a value; dnssec is
// always there, null when the reply does not tell. The objects themselves are left out when the
// record has none (contacts when the list is empty). Keeping the always-present members fixed
// lets a script test `.verdict` or `.evidence` without guarding.
//
// Every text is written as valid UTF-8 whatever bytes it holds: a malformed sequence becomes
// U+FFFD, control characters (C1 included) are escaped, so the output is safe to parse and to
// print on a terminal.

#include <string>

#include "Record.h"
#include "RecordNames.h"  // the kind's and the verdict's names

std::string RecordJson(const Record& record);
