"""data/whois-servers.tsv: 'kind<TAB>key<TAB>server<TAB>query-form<TAB>referrals', as the
constexpr arrays of WhoisServerTable (a text pool and three sorted indexes), checked as
WhoisServerTable::Parse checks a table; with a second output, the text as compiled in too.

inputs: WHOIS_SERVERS_TSV; outputs: ARRAYS_CPP [TEXT_CPP]
"""
import re
import socket

from table_text import TableError, cpp_string, fail, generated_by, read_text, text_literal

REFERRALS = {"-", "registrar", "arin", "iana"}


def ip_block(key):
    """(is_ipv6, length, 16 bytes) of a block as ParseIpBlock reads it, or None."""
    if len(key) > 64 or "/" not in key:
        return None
    address, length = key.split("/", 1)
    if not re.fullmatch(r"0|[1-9][0-9]{0,2}", length):
        return None
    if any(ord(c) <= 0x20 or ord(c) == 0x7F for c in address):
        return None
    for family, bits in ((socket.AF_INET, 32), (socket.AF_INET6, 128)):
        try:
            packed = socket.inet_pton(family, address)
        except (OSError, ValueError):
            continue
        if int(length) > bits:
            return None
        return bits == 128, int(length), packed.ljust(16, b"\0")
    return None


def network(packed, length):
    """The address with the bits past length cleared."""
    out = bytearray(packed)
    for i in range(16):
        kept = min(max(length - i * 8, 0), 8)
        out[i] &= (0xFF00 >> kept) & 0xFF
    return bytes(out)


def read_table(path, text):
    """The entries (fields, key lower-cased), their lines, and the three indexes, sorted."""
    entries, lines, domains, blocks, ranges = [], [], [], [], []
    for number, line in enumerate(text.split("\n"), 1):
        if line.endswith("\r"):
            line = line[:-1]
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            fail(path, number, "expected 5 tab-separated fields")
        if any(not field for field in fields):
            fail(path, number, "empty field")
        kind, key, _server, form, referrals = fields
        key = "".join(c.lower() if "A" <= c <= "Z" else c for c in key)
        fields[1] = key
        if referrals not in REFERRALS:
            fail(path, number, f"unknown referral kind '{referrals}'")
        if form != "-" and "%s" not in form:
            fail(path, number, "a query form needs %s")
        index = len(entries)
        if kind == "tld":
            domains.append(index)
        elif kind in ("ipv4", "ipv6"):
            block = ip_block(key)
            if not block or block[0] != (kind == "ipv6"):
                fail(path, number, f"not an {kind} block in CIDR form")
            if network(block[2], block[1]) != block[2]:
                fail(path, number, "the block has host bits set")
            blocks.append((block, index))
        elif kind == "asn":
            match = re.fullmatch(r"([0-9]+)-([0-9]+)", key)
            if not match or int(match[1]) > int(match[2]) or int(match[2]) > 0xFFFFFFFF:
                fail(path, number, "not an AS range first-last")
            ranges.append((int(match[1]), int(match[2]), index))
        else:
            fail(path, number, f"unknown kind '{kind}'")
        entries.append(fields)
        lines.append(number)

    # Stable sorts keep the first of two equal keys first, so that the later line is named.
    domains.sort(key=lambda i: entries[i][1])
    blocks.sort(key=lambda b: b[0])
    repeated = [domains[i] for i in range(1, len(domains))
                if entries[domains[i]][1] == entries[domains[i - 1]][1]]
    repeated += [blocks[i][1] for i in range(1, len(blocks)) if blocks[i][0] == blocks[i - 1][0]]
    if repeated:
        first = min(repeated)
        fail(path, lines[first], f"the key '{entries[first][1]}' is given twice")
    ranges.sort(key=lambda r: r[0])
    for before, after in zip(ranges, ranges[1:]):
        if after[0] <= before[1]:
            fail(path, lines[after[2]],
                 f"AS range {entries[after[2]][1]} overlaps {entries[before[2]][1]}")
    return entries, domains, blocks, ranges


def arrays(path, text):
    entries, domains, blocks, ranges = read_table(path, text)
    pool, places, rows = [], {}, []
    size = 0
    for fields in entries:
        cells = []
        for field in fields:
            if field not in places:
                places[field] = (size, len(field.encode("latin-1")))
                pool.append(field)
                size += places[field][1]
            cells.append("{%d, %d}" % places[field])
        rows.append("    {" + ", ".join(cells) + "},")
    pool_text = "".join(pool)
    out = [generated_by("data/whois-servers.tsv"), "", "#include <array>", "",
           '#include "WhoisServerTable.h"', "", "namespace {", ""]
    chunks = [pool_text[at:at + 96] for at in range(0, len(pool_text), 96)]
    out.append("constexpr char Text[] =" + ("".join("\n    " + cpp_string(c, "latin-1") for c in chunks)
                                             or ' ""') + ";")
    out += ["", f"constexpr std::array<WhoisServerTable::PackedEntry, {len(entries)}> Entries = {{{{",
            *rows, "}};", ""]
    out += [f"constexpr std::array<std::uint32_t, {len(domains)}> Domains = {{{{",
            *(f"    {i}," for i in domains), "}};", ""]
    out += [f"constexpr std::array<WhoisServerTable::Block, {len(blocks)}> Blocks = {{{{",
            *("    {%s, %d, {%s}, %d}," % ("true" if v6 else "false", length, ",".join(map(str, packed)), i)
              for (v6, length, packed), i in blocks), "}};", ""]
    out += [f"constexpr std::array<WhoisServerTable::AsRange, {len(ranges)}> AsRanges = {{{{",
            *(f"    {{{first}u, {last}u, {i}}}," for first, last, i in ranges), "}};", ""]
    out += ["}  // namespace", "",
            "const WhoisServerTable& CompiledInWhoisServers() {",
            "    static const WhoisServerTable table(std::string_view(Text, sizeof Text - 1), Entries,",
            "                                        Domains, Blocks, AsRanges);",
            "    return table;",
            "}", ""]
    return "\n".join(out)


def generate(inputs, outputs):
    if len(inputs) != 1 or len(outputs) not in (1, 2):
        raise TableError("usage: whois-servers WHOIS_SERVERS_TSV --out ARRAYS_CPP [--out TEXT_CPP]")
    path = inputs[0]
    text = read_text(path)
    written = [arrays(path, text)]
    if len(outputs) == 2:
        written.append("\n".join([
            generated_by("data/whois-servers.tsv"), "", '#include "WhoisServerTable.h"', "",
            "const std::string_view CompiledInWhoisServerText =", text_literal(text) + ";", ""]))
    return written
