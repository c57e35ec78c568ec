#pragma once

// The record of a lookup's answer (Record.h): each WHOIS reply decoded to UTF-8 by its bytes
// (ReplyByBytes.h) and read by its server's format, each RDAP document read; the registrar's record
// merged into the registry's (RecordMerge.h). A lookup that failed, or found no server, gives the
// verdict unknown with its error. The sources are the servers asked, in order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NameLookup.h"
#include "Record.h"
#include "ServerContact.h"

// What the name is: a domain (a name with a dot), an address or block, an AS number, or other (a
// handle, a bare label).
ObjectKind KindOf(std::string_view asciiName);

// query: the name as typed; asked: the servers contacted, in order; charset: the WHOIS replies'
// set when the caller names one (as for display).
Record AnswerRecord(const std::string& query, const LookupAnswer& answer,
                    const std::vector<ServerContact>& asked,
                    const std::optional<std::string>& charset);
