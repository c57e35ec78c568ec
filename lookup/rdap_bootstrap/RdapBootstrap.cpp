/*
 * Keeps a list of services, each a set of entry strings with one https base URL, filled by Parse
 * from a bootstrap JSON registry or by FromTable from a tab-separated table. ServiceFor scans
 * every entry of every service and keeps the URL with the highest score. The score depends on the
 * query's kind: labels matched for names, prefix length for address blocks, a width-based score
 * for AS ranges, and a constant for entity tags. Only a strictly higher score replaces the best,
 * so ties keep the earlier service. RdapRecordUrl joins a chosen base with the query's path.
 */
#include "RdapBootstrap.h"

#include "AsciiCase.h"
#include "BoundedJson.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Labels matched: 0 when the entry is not a suffix of whole labels of the domain.
int DomainMatch(std::string_view entry, std::string_view domain) {
    std::string suffix = AsciiLowered(entry);
    if (suffix.ends_with('.')) suffix.pop_back();
    if (suffix.empty() || !domain.ends_with(suffix)) return 0;
    // The byte before the suffix must be a dot, so entry "le.com" does not match "example.com". An
    // equal-length domain is a whole match.
    if (domain.size() > suffix.size() && domain[domain.size() - suffix.size() - 1] != '.') return 0;
    int labels = 1;
    for (char c : suffix) labels += c == '.';
    return labels;
}

// An address in network byte order, padded with zeros for IPv4, plus the prefix length in bits.
struct Block {
    std::array<unsigned char, 16> bytes{};
    int length = 0;
};

std::optional<Block> ParseBlock(std::string_view text, int family) {
    int bits = family == AF_INET ? 32 : 128;
    Block block;
    block.length = bits;
    std::string_view address = text;
    if (std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        address = text.substr(0, slash);
        std::string_view digits = text.substr(slash + 1);
        int length = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            length < 0 || length > bits)
            return std::nullopt;
        block.length = length;
    }
    // inet_pton fails for text of the other family, which makes such entries return nullopt.
    if (inet_pton(family, std::string(address).c_str(), block.bytes.data()) != 1) return std::nullopt;
    return block;
}

// Whether the outer block holds every address of the inner one.
bool Contains(const Block& outer, const Block& inner) {
    if (outer.length > inner.length) return false;
    for (int bit = 0; bit < outer.length; ++bit) {
        int mask = 0x80 >> (bit % 8);
        if ((outer.bytes[bit / 8] & mask) != (inner.bytes[bit / 8] & mask)) return false;
    }
    return true;
}

// Reads "low-high", or a single number as the range low..low. Each side must be decimal digits
// only, and low must not exceed high. Example: "64512-65534" gives (64512, 65534).
std::optional<std::pair<unsigned long long, unsigned long long>> ParseRange(std::string_view text) {
    auto number = [](std::string_view digits) -> std::optional<unsigned long long> {
        unsigned long long value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return value;
    };
    std::size_t dash = text.find('-');
    auto low = number(text.substr(0, dash));
    // Without a dash, substr(0, npos) is the whole text, and high repeats low.
    auto high = dash == std::string_view::npos ? low : number(text.substr(dash + 1));
    if (!low || !high || *low > *high) return std::nullopt;
    return std::pair{*low, *high};
}

}  // namespace

std::optional<RdapBootstrap> RdapBootstrap::Parse(std::string_view json) {
    std::optional<Json> parsed = ParseBoundedJson(json, nullptr);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& document = *parsed;
    auto services = document.find("services");
    if (services == document.end() || !services->is_array()) return std::nullopt;

    RdapBootstrap bootstrap;
    for (const Json& service : *services) {
        // Service items of the wrong shape are skipped rather than failing the whole registry.
        if (!service.is_array() || service.size() < 2 || !service[0].is_array() ||
            !service[1].is_array())
            continue;
        // The object tags registry (RFC 8521) puts its maintainers' addresses first.
        const bool tagged = service.size() >= 3 && service[2].is_array();
        // With a third array, entries move to the second place and URLs to the third.
        const Json& entries = tagged ? service[1] : service[0];
        const Json& urls = tagged ? service[2] : service[1];
        std::string url;
        // Only the first URL with an https scheme, in any case, is kept; a service without one is
        // dropped.
        for (const Json& candidate : urls)
            if (candidate.is_string() && AsciiLowered(candidate.get<std::string>()).starts_with("https://")) {
                url = candidate.get<std::string>();
                break;
            }
        if (url.empty()) continue;
        // The trailing slash lets RdapPath's relative path be appended directly.
        if (!url.ends_with('/')) url += '/';
        Service kept{{}, std::move(url)};
        for (const Json& entry : entries)
            if (entry.is_string()) kept.entries.push_back(entry.get<std::string>());
        bootstrap.services_.push_back(std::move(kept));
    }
    return bootstrap;
}

RdapBootstrap RdapBootstrap::FromTable(std::string_view tsv) {
    RdapBootstrap bootstrap;
    while (!tsv.empty()) {
        std::size_t end = tsv.find('\n');
        std::string_view line = tsv.substr(0, end);
        // A last line without a newline is still read.
        tsv = end == std::string_view::npos ? std::string_view() : tsv.substr(end + 1);
        // CRLF line endings are accepted.
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::size_t tab = line.find('\t');
        // Comment lines, lines without a tab and lines with an empty entry are skipped.
        if (line.starts_with('#') || tab == std::string_view::npos || tab == 0) continue;
        std::string url(line.substr(tab + 1));
        // The URL is everything after the first tab, so a third column puts a tab in it and the
        // line is skipped.
        if (!AsciiLowered(url).starts_with("https://") || url.find_first_of(" \t") != std::string::npos) continue;
        if (!url.ends_with('/')) url += '/';
        // Each table line becomes its own service with a single entry.
        bootstrap.services_.push_back({{std::string(line.substr(0, tab))}, std::move(url)});
    }
    return bootstrap;
}

std::optional<std::string> RdapBootstrap::ServiceFor(const RdapQuery& query) const {
    const std::string* best = nullptr;
    // Every score consider receives is at least 0, so the first match always replaces -1.
    long long bestScore = -1;
    auto consider = [&](long long score, const std::string& url) {
        if (score > bestScore) {
            bestScore = score;
            // best points into services_, which stays unchanged for the length of this const call.
            best = &url;
        }
    };

    // The query's own block is parsed once. Example: "2001:db8::" with prefixLength 32 becomes
    // "2001:db8::/32". If it does not parse, no service can be chosen.
    std::optional<Block> wanted;
    if (query.kind == RdapQuery::Kind::Ipv4 || query.kind == RdapQuery::Kind::Ipv6) {
        std::string text = query.text;
        if (query.prefixLength >= 0) text += "/" + std::to_string(query.prefixLength);
        wanted = ParseBlock(text, query.kind == RdapQuery::Kind::Ipv4 ? AF_INET : AF_INET6);
        if (!wanted) return std::nullopt;
    }

    for (const Service& service : services_) {
        for (const std::string& entry : service.entries) {
            switch (query.kind) {
            case RdapQuery::Kind::Domain:
            case RdapQuery::Kind::Nameserver:
                if (int labels = DomainMatch(entry, query.text)) consider(labels, service.url);
                break;
            case RdapQuery::Kind::Entity:
                // Tags compare case-insensitively, and every match scores 1, so the first service
                // listing the tag wins.
                if (AsciiLowered(entry) == AsciiLowered(query.tag)) consider(1, service.url);
                break;
            case RdapQuery::Kind::Ipv4:
            case RdapQuery::Kind::Ipv6: {
                auto block = ParseBlock(entry, query.kind == RdapQuery::Kind::Ipv4 ? AF_INET : AF_INET6);
                if (block && Contains(*block, *wanted)) consider(block->length, service.url);
                break;
            }
            case RdapQuery::Kind::Autnum: {
                auto range = ParseRange(entry);
                // The narrowest range wins, should ranges ever overlap.
                if (range && range->second <= 0xFFFFFFFFULL && range->first <= query.asNumber &&
                    query.asNumber <= range->second)
                    consider((1LL << 40) - static_cast<long long>(range->second - range->first),
                             service.url);
                break;
            }
            }
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::string RdapRecordUrl(std::string_view serviceBase, const RdapQuery& query) {
    std::string url(serviceBase);
    // The base may come from outside ServiceFor without a trailing slash.
    if (!url.ends_with('/')) url += '/';
    return url + RdapPath(query);
}
