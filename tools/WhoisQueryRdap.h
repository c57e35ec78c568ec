#pragma once

#include <optional>
#include <string>

#include "WhoisQueryOptions.h"

// The tool's RDAP lookup: the name's service from the bootstrap, its record and the registrar's,
// printed in the chosen output form; notes and failures go to standard error.
//
// whenNoService: the message of the WHOIS side when RDAP was tried only because the name's
// registry has no port-43 service (or it could not be reached): printed first when RDAP cannot
// answer either, and instead of the bootstrap's "no RDAP service". Returns the exit status: 0 when a record or a "no match" was
// printed, 1 otherwise.
int RunRdapLookup(const std::string& name, const WhoisQueryOptions& options,
                  const std::optional<std::string>& whenNoService = std::nullopt);

// The --dry-run text of an RDAP lookup, "rdap: URL", printed on standard output: the record's URL
// from the bootstrap (read from the cache, or downloaded), no record fetched. Returns the exit
// status: 0 when the URL was printed, 1 when the bootstrap names no service for the name.
int PrintRdapDryRun(const std::string& name, const WhoisQueryOptions& options);
