#include "LookupProtocol.h"

LookupPlan PlanLookup(RdapUse use, bool serverGiven, WhoisService service, bool forRecord) {
    LookupPlan plan;
    if (use == RdapUse::Always) {
        plan.rdapFirst = true;
    } else if (use == RdapUse::Auto && !serverGiven) {
        const bool port43 = service == WhoisService::Port43;
        plan.rdapFirst = !port43 || forRecord;
        plan.rdapInsteadOfMissingWhois = !port43;
        plan.rdapAfterConnectFailure = !plan.rdapFirst;
        plan.whoisAfterRdapFailure = port43 && forRecord;
    }
    return plan;
}

bool IsUnreachableServer(int socketErrorCode) {
    switch (socketErrorCode) {
    case 10050:  // network down
    case 10051:  // network unreachable
    case 10060:  // connection timed out
    case 10061:  // connection refused
    case 10064:  // host down
    case 10065:  // no route to host
    case 11001:  // host not found
    case 11002:  // temporary resolver failure
    case 11004:  // no address for the name
        return true;
    default:
        return false;
    }
}
