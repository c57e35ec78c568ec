"""lookup/records/formats: the registry format tables, checked and turned into constexpr arrays
of offsets into one text.

inputs: FORMAT_TABLE_H SERVERS_TSV FORMAT_TSV...; outputs: CPP

Each format file starts with '# source: ...' and '# layout: colon|bracket' lines; every other
non-comment line is 'field<TAB>label<TAB>flags'. A field is a record field ('domain.expires',
'contact.ROLE.FIELD'), 'ignore', a verdict or value text ('verdict.available', 'redacted', ...),
'layout.banner' (a text that names the format) or 'object.ROLE' (a later object's first label). The
server list is 'server<TAB>format<TAB>order<TAB>local', local being how times without a zone are
read: 'utc', an offset such as '+08:00', or 'date' (summer time: keep the date only).
"""
import os
import re

from table_text import TableError, cpp_string, fail, generated_by, lines, read_text

FLAGS = {"multi": "Multi", "block": "Block", "list": "List", "paren": "Paren",
         "firstword": "FirstWord", "line": "WholeLine", "anywhere": "Anywhere", "last": "Last",
         "prefix": "Prefix", "first": "First",
         "lastword": "LastWord", "english": "English", "yes": "YesState", "within": "Within"}
LAYOUTS = {"colon": "Colon", "bracket": "Bracket"}
ORDERS = {"ymd": "YearMonthDay", "dmy": "DayMonthYear", "mdy": "MonthDayYear"}
VERDICT_FIELDS = {"VerdictAvailable", "VerdictReserved", "VerdictThrottled",
                  "Redacted", "DnssecSigned", "DnssecUnsigned", "LayoutBanner"}


def enum_fields(header):
    text = read_text(header, "utf-8")
    body = re.search(r"enum class Field \{(.*?)\};", text, re.S)
    if not body:
        fail(header, 1, "no 'enum class Field' found")
    body = re.sub(r"//[^\n]*", "", body.group(1))
    return [name.strip() for name in body.split(",") if name.strip()]


def camel(path):
    return "".join(part.capitalize() for part in re.split(r"[._]", path))


def field_of(name, known, path, lineno):
    """'domain.expires' -> ('DomainExpires', ''); 'contact.tech.email' -> ('ContactEmail', 'tech')."""
    role = ""
    parts = name.split(".")
    if parts[0] == "object":
        if len(parts) != 2 or not re.fullmatch(r"[a-z]+", parts[1]):
            fail(path, lineno, f"object field '{name}' is not object.ROLE")
        return "ObjectStart", parts[1]
    if parts[0] == "contact":
        if len(parts) != 3 or not re.fullmatch(r"[a-z]+", parts[1]):
            fail(path, lineno, f"contact field '{name}' is not contact.ROLE.FIELD")
        role = parts[1]
        name = "contact." + parts[2]
    enum = "Ignore" if name == "ignore" else camel(name)
    if enum not in known:
        fail(path, lineno, f"unknown field '{name}'")
    return enum, role



def read_format(path, known):
    name = os.path.basename(path)[:-4]
    if not re.fullmatch(r"[a-z0-9]+", name):
        fail(path, 1, f"format name '{name}' is not lower-case letters and digits")
    source = layout = None
    rows = []
    seen = {}
    for lineno, line in lines(path, "utf-8"):
        if line.startswith("#"):
            key = re.match(r"#\s*(source|layout):\s*(.*)", line)
            if key and key.group(1) == "source":
                source = key.group(2).strip()
            elif key and key.group(1) == "layout":
                layout = key.group(2).strip()
                if layout not in LAYOUTS:
                    fail(path, lineno, f"unknown layout '{layout}'")
            continue
        if not line.strip():
            continue
        cells = line.split("\t")
        if len(cells) != 3:
            fail(path, lineno, f"{len(cells)} cells, not field<TAB>label<TAB>flags")
        field, label, flags = cells
        if label != label.strip() or not label:
            fail(path, lineno, "empty label or spaces around it")
        enum, role = field_of(field, known, path, lineno)
        flag_names = [] if flags == "-" else flags.split(",")
        for flag in flag_names:
            if flag not in FLAGS:
                fail(path, lineno, f"unknown flag '{flag}'")
        if enum not in VERDICT_FIELDS and ("line" in flag_names or "anywhere" in flag_names):
            fail(path, lineno, "'line' and 'anywhere' are for verdict texts")
        if "first" in flag_names and enum != "LayoutBanner":
            fail(path, lineno, "'first' is for banners")
        if "prefix" in flag_names and enum in VERDICT_FIELDS:
            fail(path, lineno, "'prefix' is for labels")
        key = (label.lower(), enum, role, "block" in flag_names, "within" in flag_names)
        if key in seen:
            fail(path, lineno, f"'{label}' already gives {field} at line {seen[key]}")
        seen[key] = lineno
        flag_expr = " | ".join("Flag::" + FLAGS[f] for f in flag_names) or "Flag::None"
        rows.append((enum, role, label, flag_expr, lineno))
    if not source:
        fail(path, 1, "no '# source:' line")
    if layout is None:
        fail(path, 1, "no '# layout:' line")
    if not rows:
        fail(path, 1, "no rows")
    return name, LAYOUTS[layout], rows


def read_servers(path, formats):
    rows = []
    seen = set()
    for lineno, line in lines(path, "utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        cells = line.split("\t")
        if len(cells) != 4:
            fail(path, lineno, f"{len(cells)} cells, not server<TAB>format<TAB>order<TAB>local")
        server, fmt, order, local = cells
        if not re.fullmatch(r"[a-z0-9.*-]+", server) or server.count("*") > 1:
            fail(path, lineno, f"server '{server}' is not a lower-case host or one-'*' pattern")
        if server in seen:
            fail(path, lineno, f"server '{server}' listed twice")
        seen.add(server)
        if fmt not in formats or fmt == "common":
            fail(path, lineno, f"no format '{fmt}'")
        if order not in ORDERS:
            fail(path, lineno, f"order '{order}' is not ymd, dmy or mdy")
        if local == "utc":
            local_kind, offset = "Utc", ""
        elif local == "date":
            local_kind, offset = "DateOnly", ""
        elif re.fullmatch(r"[+-](0\d|1[0-4]):[0-5]\d", local):
            local_kind, offset = "Offset", local
        else:
            fail(path, lineno, f"local '{local}' is not utc, date or an offset like +08:00")
        rows.append((server, fmt, ORDERS[order], local_kind, offset))
    return rows


class Pool:
    """Every text of the tables in one array, each kept once; a text is its offset and size."""

    def __init__(self):
        self.pieces, self.at, self.size = [], {}, 0

    def __call__(self, text):
        if text not in self.at:
            self.at[text] = self.size
            self.pieces.append(text)
            self.size += len(text.encode("utf-8"))
        return f"{self.at[text]}, {len(text.encode('utf-8'))}"


def generate(inputs, outputs):
    if len(inputs) < 2 or len(outputs) != 1:
        raise TableError("usage: record-formats FORMAT_TABLE_H SERVERS_TSV FORMAT_TSV... --out CPP")
    header, servers = inputs[:2]
    known = enum_fields(header)
    formats = {}
    for path in sorted(inputs[2:]):
        name, layout, rows = read_format(path, known)
        formats[name] = (layout, rows)
    for required in ("common", "generic"):
        if required not in formats:
            fail(servers, 1, f"no {required}.tsv among the formats")
    server_rows = read_servers(servers, formats)
    # The tables hold offsets into one text, not pointers: a table of pointers is relocated, a
    # page at a time, at every start of every program, most of which never read a record. The
    # rows with their views are made when first asked for.
    pool = Pool()
    row_lines, spans = [], {}
    for name, (layout, rows) in formats.items():
        spans[name] = (len(row_lines), len(rows))
        row_lines += [f"    {{Field::{enum}, {pool(role)}, {pool(label)}, {flags}, {lineno}}},"
                      for enum, role, label, flags, lineno in rows]
    format_lines = [f"    {{{pool(name)}, Layout::{layout}, {spans[name][0]}, {spans[name][1]}}},"
                    for name, (layout, _) in formats.items() if name != "common"]
    common = f"{{{pool('common')}, Layout::{formats['common'][0]}, {spans['common'][0]}, {spans['common'][1]}}}"
    server_lines = [f"    {{{pool(server)}, {pool(fmt)}, DateOrder::{order}, LocalTime::{local}, {pool(offset)}}},"
                    for server, fmt, order, local, offset in server_rows]
    text_lines = [f"    {cpp_string(piece)}" for piece in pool.pieces] or ['    ""']
    text = [generated_by("lookup/records/formats"),
            '#include "FormatTable.h"', "", "#include <cstdint>", "#include <vector>", "",
            "namespace whois_format {", "namespace {", "",
            "constexpr char kText[] =", *text_lines, ";",
            f"static_assert(sizeof kText == {pool.size} + 1);", "",
            "struct PackedRow {", "    Field field;", "    std::uint32_t role, roleSize, label, labelSize;",
            "    unsigned flags, sourceLine;", "};", "",
            "struct PackedFormat {", "    std::uint32_t name, nameSize;", "    Layout layout;",
            "    std::uint32_t first, count;", "};", "",
            "struct PackedServer {", "    std::uint32_t server, serverSize, format, formatSize;",
            "    DateOrder order;", "    LocalTime local;", "    std::uint32_t offset, offsetSize;", "};", "",
            "constexpr PackedRow kRows[] = {", *row_lines, "};", "",
            "constexpr PackedFormat kFormats[] = {", *format_lines, "};", "",
            f"constexpr PackedFormat kCommon{common};", "",
            "constexpr PackedServer kServers[] = {", *server_lines, "};", "",
            "constexpr std::string_view Text(std::uint32_t at, std::uint32_t size) { return {kText + at, size}; }", "",
            "struct Tables {",
            "    std::vector<FormatRow> rows;",
            "    std::vector<Format> formats;",
            "    Format common{};",
            "    std::vector<ServerFormat> servers;",
            "",
            "    Tables() {",
            "        rows.reserve(std::size(kRows));",
            "        for (const PackedRow& r : kRows)",
            "            rows.push_back({r.field, Text(r.role, r.roleSize), Text(r.label, r.labelSize), r.flags, r.sourceLine});",
            "        auto made = [&](const PackedFormat& f) {",
            "            return Format{Text(f.name, f.nameSize), f.layout, std::span<const FormatRow>(rows).subspan(f.first, f.count)};",
            "        };",
            "        for (const PackedFormat& f : kFormats) formats.push_back(made(f));",
            "        common = made(kCommon);",
            "        for (const PackedServer& s : kServers)",
            "            servers.push_back({Text(s.server, s.serverSize), Text(s.format, s.formatSize), s.order, s.local,",
            "                               Text(s.offset, s.offsetSize)});",
            "    }",
            "};",
            "",
            "const Tables& TheTables() {",
            "    static const Tables tables;",
            "    return tables;",
            "}",
            "",
            "}  // namespace", "",
            "std::span<const Format> Formats() { return TheTables().formats; }",
            "const Format& CommonRows() { return TheTables().common; }",
            "std::span<const ServerFormat> Servers() { return TheTables().servers; }", "",
            "}  // namespace whois_format", ""]
    return ["\n".join(text)]
