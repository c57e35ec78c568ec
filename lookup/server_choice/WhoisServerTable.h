#pragma once

// The table of WHOIS servers by top-level domain (and second-level suffix), address block and AS
// range: its entries and three sorted indexes searched by binary search. The program's own table
// is compiled in by the build (cmake/tables/whois_servers.py writes the arrays from
// data/whois-servers.tsv, checking each line as Parse does), so a run reads nothing at start;
// Parse reads a table from its text, and checks it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AddressText.h"

// One line of the table, its fields as written (key in lower case).
struct WhoisServerEntry {
    std::string_view kind;       // "tld", "ipv4", "ipv6" or "asn"
    std::string_view key;        // "jpn.com", "133.0.0.0/8", "2043-2043"
    std::string_view server;     // a host name, "-" (no port-43 service) or "web" (a web page only)
    std::string_view queryForm;  // "-" (the name as typed) or a form with "%s"
    std::string_view referrals;  // "-", "registrar", "arin" or "iana"
};

// A line of the table's text that does not fit; what() names the line.
class WhoisServerTableError : public std::invalid_argument {
public:
    WhoisServerTableError(std::size_t line, const std::string& reason, const std::string& what)
        : std::invalid_argument(what), line_(line), reason_(reason) {}
    std::size_t Line() const { return line_; }
    const std::string& Reason() const { return reason_; }

private:
    std::size_t line_;
    std::string reason_;
};

class WhoisServerTable {
public:
    // A field's place in the table's text: the fields hold offsets rather than pointers, so that
    // the compiled-in arrays need no relocation when the program is loaded.
    struct Text {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct PackedEntry {
        Text kind, key, server, queryForm, referrals;
    };
    // An address block of the table: its network (host bits clear) and prefix length.
    struct Block {
        bool isIpv6;
        std::uint8_t length;
        std::array<std::uint8_t, 16> network;
        std::uint32_t entry;
    };
    struct AsRange {
        std::uint32_t first;
        std::uint32_t last;
        std::uint32_t entry;
    };

    // A view of arrays kept elsewhere: entries' fields in text, domains as entry numbers sorted
    // by key, blocks sorted by (isIpv6, length, network), AS ranges sorted by first and disjoint.
    WhoisServerTable(std::string_view text, std::span<const PackedEntry> entries,
                     std::span<const std::uint32_t> domains, std::span<const Block> blocks,
                     std::span<const AsRange> asRanges)
        : text_(text), entries_(entries), domains_(domains), blocks_(blocks), asRanges_(asRanges) {}

    // Reads the table's text: lines of five tab-separated fields; '#' lines and empty lines are
    // comments. Raises WhoisServerTableError naming the line for a line that does not fit: a
    // wrong field count, an unknown kind or referral value, a form without "%s", a block with
    // host bits set, a range that is reversed or overlaps another, a key given twice.
    static WhoisServerTable Parse(std::string_view text);

    // The entry of the longest suffix of name, compared at label boundaries (name in ASCII lower
    // case, without a trailing dot): "example.jpn.com" takes "jpn.com" over "com". nullopt when
    // no suffix is in the table.
    std::optional<WhoisServerEntry> FindDomain(std::string_view name) const;

    // The entry of the longest prefix that holds the whole block. nullopt when none does.
    std::optional<WhoisServerEntry> FindBlock(const IpBlock& block) const;

    // The entry of the range that holds the number. nullopt when none does.
    std::optional<WhoisServerEntry> FindAsNumber(std::uint32_t number) const;

    // The entries in the order of the text's lines; the fields view the table's text.
    std::size_t Size() const { return entries_.size(); }
    WhoisServerEntry Entry(std::size_t index) const;

    // The arrays themselves, as the build's generator writes them out.
    std::string_view TextPool() const { return text_; }
    std::span<const PackedEntry> PackedEntries() const { return entries_; }
    std::span<const std::uint32_t> Domains() const { return domains_; }
    std::span<const Block> Blocks() const { return blocks_; }
    std::span<const AsRange> AsRanges() const { return asRanges_; }

    // What a parsed table's views point into: its own copy of the text and the arrays.
    struct Storage;

private:
    std::string_view Field(Text text) const { return text_.substr(text.offset, text.size); }

    std::shared_ptr<const Storage> storage_;
    std::string_view text_;
    std::span<const PackedEntry> entries_;
    std::span<const std::uint32_t> domains_;
    std::span<const Block> blocks_;
    std::span<const AsRange> asRanges_;
};

// The text of data/whois-servers.tsv as compiled in, its header lines included.
extern const std::string_view CompiledInWhoisServerText;

// The table compiled into the program (written by the build from data/whois-servers.tsv).
const WhoisServerTable& CompiledInWhoisServers();
