#pragma once

#include <optional>
#include <string>
#include <string_view>

// What an RDAP lookup asks about, in the form its URL carries.
struct RdapQuery {
    enum class Kind { Domain, Ipv4, Ipv6, Autnum, Nameserver, Entity };
    Kind kind;
    // Domain and Nameserver: lower-case ASCII labels without a final dot. Entity: the handle as
    // typed, its tag (after the last '-') in tag. Ipv4/Ipv6: the address as typed, or the
    // block's address; prefixLength is then its length (-1 for a single address). Autnum: the digits.
    std::string text;
    int prefixLength = -1;
    unsigned long long asNumber = 0;  // Autnum only
    std::string tag = {};             // Entity only: "ARIN" of "ABC123-ARIN"
};

// The query for a name in ASCII form: an AS number ("AS2500", any case), an IPv4 or IPv6 address or
// CIDR block, or a domain name of letters, digits, hyphens and dots. nullopt for anything else (a
// NUL or another control byte anywhere included), so
// that nothing but those characters ever reaches a URL.
std::optional<RdapQuery> ParseRdapQuery(std::string_view name);

// An object other than the name's own kind: "nameserver" with a host name, "entity" with a handle
// that carries its registry's tag (RFC 8521), of letters, digits, '.', '_' and '-' only; nullopt
// for any other type or name.
std::optional<RdapQuery> ParseRdapObjectQuery(std::string_view type, std::string_view name);

// The path below an RDAP service's base URL: "domain/NAME", "ip/ADDRESS[/LENGTH]", "autnum/N",
// "nameserver/NAME" or "entity/HANDLE".
std::string RdapPath(const RdapQuery& query);

// The kind's name as the bootstrap registries are named: "dns" (for name servers too), "ipv4",
// "ipv6", "asn" or "object-tags".
std::string_view BootstrapRegistryName(RdapQuery::Kind kind);
