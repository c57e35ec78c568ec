#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RdapQuery.h"

// One of the bootstrap registries that say which RDAP service answers for which names (dns.json,
// ipv4.json, ipv6.json, asn.json), read from its JSON text.
class RdapBootstrap {
public:
    // nullopt when the text is not such a registry: not JSON, or without a "services" array.
    // Entries or URLs of the wrong shape are skipped one by one; only https:// URLs are kept.
    static std::optional<RdapBootstrap> Parse(std::string_view json);
    // The same from a table of "entry<TAB>base URL" lines, '#' starting a comment line; lines of
    // another shape and URLs other than https:// are skipped.
    static RdapBootstrap FromTable(std::string_view tsv);

    // The base URL of the service for the query (always ending in '/'), nullopt when no entry
    // covers it: domains by the longest matching suffix of whole labels, addresses and blocks by the
    // longest prefix that contains them, AS numbers by range.
    std::optional<std::string> ServiceFor(const RdapQuery& query) const;

private:
    struct Service {
        std::vector<std::string> entries;
        std::string url;
    };
    std::vector<Service> services_;
};

// The URL of the record: the service's base URL followed by the query's path.
std::string RdapRecordUrl(std::string_view serviceBase, const RdapQuery& query);
