#pragma once

// The record (Record.h) of what a lookup received: each WHOIS reply read by its server's format
// from its text (Received.h), each RDAP document read from its tree; the registrar's record merged
// into the registry's (RecordMerge.h). An RDAP 429 gives the verdict throttled; nothing received,
// unknown with the lookup's error. The lookup, a saved reply and a kept record read again all come
// here with the same list.

#include <string>
#include <string_view>
#include <vector>

#include "Received.h"
#include "Record.h"
#include "ServerContact.h"

// What the name is: a domain (a name with a dot), an address or block, an AS number, or other (a
// handle, a bare label).
ObjectKind KindOf(std::string_view asciiName);

// Why nothing was received: the lookup's error in UTF-8 and its kind's name.
struct Unanswered {
    std::string error;
    std::string errorKind = "reset";
};

// query: the name as typed; asciiName: the name asked; received: in order, of one protocol; asked:
// the servers contacted, in order (the sources when no RDAP document names them).
Record RecordFromReceived(const std::string& query, const std::string& asciiName,
                          const std::vector<Received>& received,
                          const std::vector<ServerContact>& asked, const Unanswered& unanswered = {});

// The same for a list whose fetched records the caller needs no more (a lookup's own, a file's):
// each record a fetch read (Received::record) is moved into the record where received holds it
// alone, not copied, and is null after.
Record RecordTakenFromReceived(const std::string& query, const std::string& asciiName,
                               std::vector<Received>& received, const std::vector<ServerContact>& asked,
                               const Unanswered& unanswered = {});
