/*
 * Turns user text into an RdapQuery by trying an AS number, then an IP address or block, then a
 * domain name. It also builds name server and entity queries for a given object type. RdapPath and
 * BootstrapRegistryName then map a finished query to its URL path and its registry's name. The
 * domain and handle checks here admit only their listed ASCII characters.
 */
#include "RdapQuery.h"

#include "AddressText.h"
#include "AsciiCase.h"
#include "NameBytes.h"

namespace {

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// text keeps the part before any '/', and prefixLength stays -1 unless a length was written.
std::optional<RdapQuery> AddressQuery(std::string_view name) {
    std::optional<IpBlock> block = ParseIpBlock(name);
    if (!block) return std::nullopt;
    RdapQuery query{block->isIpv6 ? RdapQuery::Kind::Ipv6 : RdapQuery::Kind::Ipv4,
                    std::string(name.substr(0, name.find('/')))};
    if (block->prefixGiven) query.prefixLength = block->prefixLength;
    return query;
}

bool IsLdhLabel(std::string_view label) {
    // A label is 1 to 63 characters, with no hyphen at either end. Only lower-case letters pass,
    // which is why DomainQuery lowers the text first.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::optional<RdapQuery> DomainQuery(std::string_view name) {
    std::string text = AsciiLowered(name);
    if (text.ends_with('.')) text.pop_back();
    // The 253-byte limit applies after a single final dot is removed.
    if (text.empty() || text.size() > 253) return std::nullopt;
    std::string_view rest = text;
    while (true) {
        std::size_t dot = rest.find('.');
        // Every dot-separated piece is checked, so ".." or a leading dot gives an empty label and
        // fails.
        if (!IsLdhLabel(rest.substr(0, dot))) return std::nullopt;
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return RdapQuery{RdapQuery::Kind::Domain, std::move(text)};
}

std::optional<RdapQuery> EntityQuery(std::string_view handle) {
    if (handle.empty() || handle.size() > 255) return std::nullopt;
    for (char c : handle)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == '_'))
            return std::nullopt;
    std::size_t dash = handle.rfind('-');
    // The tag follows the last '-' and both sides must be non-empty. "ABC123-ARIN" gives tag
    // "ARIN"; "-ARIN" and "ABC-" fail.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == handle.size()) return std::nullopt;
    RdapQuery query{RdapQuery::Kind::Entity, std::string(handle)};
    query.tag = std::string(handle.substr(dash + 1));
    return query;
}

}  // namespace

std::optional<RdapQuery> ParseRdapObjectQuery(std::string_view type, std::string_view name) {
    if (type == "entity") return EntityQuery(name);
    if (type != "nameserver") return std::nullopt;
    std::optional<RdapQuery> query = DomainQuery(name);
    // A name server follows the domain rules, then changes kind.
    if (query) query->kind = RdapQuery::Kind::Nameserver;
    return query;
}

std::optional<RdapQuery> ParseRdapQuery(std::string_view name) {
    if (HasControlByte(name)) return std::nullopt;
    if (HasAsPrefix(name)) {
        // A name with the prefix but other characters after it falls through to the address and
        // domain attempts.
        if (IsDigits(name.substr(2))) {
            std::optional<std::uint32_t> number = ParseAsNumber(name);
            // All digits that ParseAsNumber rejects give nullopt here, not a domain.
            if (!number) return std::nullopt;
            // text is the parsed number printed back in decimal.
            RdapQuery query{RdapQuery::Kind::Autnum, std::to_string(*number)};
            query.asNumber = *number;
            return query;
        }
    }
    // The address parse runs only when the text has a colon or slash or ends in a digit. If it
    // fails, the domain parse still follows.
    if (name.find(':') != std::string_view::npos || name.find('/') != std::string_view::npos ||
        (!name.empty() && name.back() >= '0' && name.back() <= '9'))
        if (std::optional<RdapQuery> address = AddressQuery(name)) return address;
    return DomainQuery(name);
}

std::string RdapPath(const RdapQuery& query) {
    switch (query.kind) {
    case RdapQuery::Kind::Domain:
        return "domain/" + query.text;
    case RdapQuery::Kind::Autnum:
        return "autnum/" + query.text;
    case RdapQuery::Kind::Nameserver:
        return "nameserver/" + query.text;
    case RdapQuery::Kind::Entity:
        return "entity/" + query.text;
    default:
        // Only Ipv4 and Ipv6 reach here.
        if (query.prefixLength < 0) return "ip/" + query.text;
        return "ip/" + query.text + "/" + std::to_string(query.prefixLength);
    }
}

std::string_view BootstrapRegistryName(RdapQuery::Kind kind) {
    switch (kind) {
    case RdapQuery::Kind::Domain: return "dns";
    case RdapQuery::Kind::Ipv4: return "ipv4";
    case RdapQuery::Kind::Ipv6: return "ipv6";
    case RdapQuery::Kind::Autnum: return "asn";
    case RdapQuery::Kind::Nameserver: return "dns";
    case RdapQuery::Kind::Entity: return "object-tags";
    }
    // Reached only for a value outside the enumerators.
    return "dns";
}
