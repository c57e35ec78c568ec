#pragma once

#include "WhoisServerChoice.h"

// Whether a lookup may use RDAP: --rdap, --no-rdap, or neither.
enum class RdapUse { Auto, Always, Never };

// How a lookup goes between port 43 and RDAP.
struct LookupPlan {
    // Begin with RDAP: asked for, or the registry has no port-43 service.
    bool rdapFirst = false;
    // RDAP was chosen only because port 43 is missing: when the bootstrap knows no RDAP service
    // either, the user hears that the registry has no port-43 service.
    bool rdapInsteadOfMissingWhois = false;
    // After a port-43 server that could not be reached, try RDAP.
    bool rdapAfterConnectFailure = false;
    // RDAP was chosen first for the record: when it gives no answer, port 43 is asked.
    bool whoisAfterRdapFailure = false;
};

// The plan for a lookup. serverGiven: the user named the WHOIS server (-h), which is then asked
// and nothing else, unless RDAP is asked for. service: the table's entry for the name.
// forRecord: the caller wants the record rather than the replies as text, so RDAP, whose answer
// needs no guessing, goes first and port 43 stands behind it.
LookupPlan PlanLookup(RdapUse use, bool serverGiven, WhoisService service, bool forRecord = false);

// Whether a WHOIS failure with this socket error code means the server was never reached (its
// name not resolved, the connection refused, timed out or without a route), as opposed to a
// server that answered and then failed.
bool IsUnreachableServer(int socketErrorCode);
