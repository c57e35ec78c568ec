#pragma once

#include <optional>
#include <string>

#include "LookupFailure.h"

struct LookupAnswer;
struct LookupRequest;
struct LookupServices;

// The RDAP side of a lookup: the name's service from the bootstrap, its record and the
// registrar's, into the answer; notes and failures become its messages.
//
// whenNoService: the failure of the WHOIS side when RDAP was tried only because the name's
// registry has no port-43 service (or it could not be reached): it comes first when RDAP cannot
// answer either, and in place of the bootstrap's "no RDAP service".
//
// noAnswer: given when port 43 stands behind RDAP. When RDAP gives no answer (no service, no
// bootstrap, a failed connection, a status other than 404 and 429, a document that cannot be
// read) and time is left, the reason goes there instead of failing the lookup.
void LookUpOverRdap(const std::string& name, const LookupRequest& request,
                    const LookupServices& services, LookupAnswer& answer,
                    const std::optional<LookupFailure>& whenNoService,
                    std::optional<std::string>* noAnswer = nullptr);

// The dry run of an RDAP lookup: "rdap: URL", the record's URL from the bootstrap (read from the
// cache, or downloaded); no record is fetched. noAnswer as for LookUpOverRdap.
void PlanOverRdap(const std::string& name, const LookupRequest& request,
                  const LookupServices& services, LookupAnswer& answer,
                  std::optional<std::string>* noAnswer = nullptr);
