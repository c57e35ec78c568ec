#pragma once

// An RDAP document's text, rendered from its record: readable in the manner of a WHOIS reply.

#include <string>

#include "Record.h"

// One field a line ("Label: value"), ending in a line break, in the order the document gave them
// (Record::rdap, which RecordFromRdapTree fills). Values are as the server gave them, with line
// breaks and tabs inside a value made spaces; other control characters are left for the
// terminal's own escaping. Empty for a record that was read from no RDAP object.
std::string RdapText(const Record& record);
