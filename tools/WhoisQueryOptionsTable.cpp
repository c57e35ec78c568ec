/*
 * Holds the tool's options as one constant table, each entry giving its spellings, the name of its
 * value, its help group, a one-line summary, a manual paragraph and an apply function that checks
 * the value and writes it into WhoisQueryOptions. The helpers above the table turn option values
 * into bounded numbers, seconds, milliseconds, byte sizes and output forms. Each apply returns Go
 * to let parsing go on, or an exit status that ends the run: UsageError's 2 for a bad value, or
 * Printed's 0 or 1 after a help or version text. FindOption looks an option up by spelling, and
 * WhoisQueryOptionTable hands out the whole table.
 */
#include "WhoisQueryOptionsTable.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "BoundedFile.h"
#include "CharsetDecoding.h"
#include "HttpsFetch.h"
#include "WhoisQueryUsage.h"

namespace {

// Parses a whole string as a plain decimal int within low and high, both included. from_chars
// takes no leading space or plus sign, so " 5" and "+5" fail, while "080" gives 80. A number past
// int's range comes back as an error rather than wrapped.
std::optional<int> NumberInRange(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All of text must be used: "12x" stops at the x, leaves end short and fails. A negative
    // number such as "-1" is parsed and then fails the low bound whenever low is 0 or more.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < low || value > high)
        return std::nullopt;
    return value;
}

// Maps the value of --output to its form; names match exactly, so "JSON" or "Json" is unknown and
// gives nullopt.
std::optional<OutputForm> OutputNamed(std::string_view name) {
    if (name == "locale") return OutputForm::Locale;
    if (name == "sjis") return OutputForm::ShiftJis;
    if (name == "raw") return OutputForm::Raw;
    if (name == "json") return OutputForm::Json;
    if (name == "brief") return OutputForm::Brief;
    if (name == "ics") return OutputForm::Ics;
    return std::nullopt;
}

// A decimal number of seconds such as 0, 1.5 or .2, within 0 to highest.
std::optional<double> SecondsInRange(std::string_view text, double highest) {
    double value = 0;
    // chars_format::fixed allows no exponent, so "1e3" stops at the e and fails the end check;
    // ".2" parses as 0.2.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    // The test is !(value >= 0) rather than value < 0, so a NaN, which compares false with
    // everything, fails as well; infinity fails the highest bound.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0) ||
        value > highest)
        return std::nullopt;
    return value;
}

// The top of --jobs's range; its usage error prints it too.
constexpr int MostJobs = 256;
// The top of --pace's range in seconds; its usage error prints it as a whole number.
constexpr double LongestPace = 3600;

// "60", "0.5", "2.25": seconds with an optional fraction, as whole milliseconds.
std::optional<int> SecondsAsMilliseconds(std::string_view text) {
    // Splits at the first dot: "2.25" gives whole "2" and fraction "25", "60" gives "60" and an
    // empty fraction, ".5" an empty whole and "5".
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // A lone "." or an empty text has no digits and is refused; a dot with nothing after it, as in
    // "5.", is refused on the next line.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
    long long milliseconds = 0;
    // Each whole digit adds its seconds times 1000: "60" gives 0*10+6000, then 6000*10+0 = 60000.
    // A sign or any other character fails.
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        milliseconds = milliseconds * 10 + (c - '0') * 1000;
        // Checked after every digit, so the value is at most INT_MAX before the next step, and
        // times 10 plus 9000 still fits in long long.
        if (milliseconds > INT_MAX) return std::nullopt;
    }
    // The first fraction digit counts hundreds of milliseconds, the next tens, the third ones;
    // from the fourth on scale is 0, so further digits are still checked but cut off, not rounded:
    // "0.0009" gives 0.
    int scale = 100;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "2.25": 2000 + 2*100 + 5*10 = 2250.
        milliseconds += (c - '0') * scale;
        scale /= 10;
    }
    // The fraction can add up to 999 after the whole part passed its check, so the total is
    // checked once more.
    if (milliseconds > INT_MAX) return std::nullopt;
    return static_cast<int>(milliseconds);
}

// "65536", "64K", "32M": a size in bytes, K and M counting 1024 and 1048576; from 1 byte to 4096M.
std::optional<std::size_t> SizeInBytes(std::string_view text) {
    // A trailing K or M in either case sets the unit; at most one of the two tests can hold, since
    // the text has one last character.
    std::size_t unit = 1;
    if (text.ends_with('K') || text.ends_with('k')) unit = std::size_t{1} << 10;
    if (text.ends_with('M') || text.ends_with('m')) unit = std::size_t{1} << 20;
    // The unit letter is dropped before the digits are read: "32M" leaves "32", and a text of only
    // "K" leaves an empty one that NumberInRange refuses.
    if (unit != 1) text.remove_suffix(1);
    // The count starts at 1, so "0" and "0K" are refused.
    std::optional<int> count = NumberInRange(text, 1, INT_MAX);
    const std::size_t most = std::size_t{4096} << 20;
    // The bound is checked by dividing rather than multiplying, so no product can overflow:
    // "4096M" has most / unit = 4096 and passes as 4294967296 bytes, "4097M" fails, and "64K"
    // gives 65536. A count with no unit is at most INT_MAX, below most, so only the K and M forms
    // can fail here.
    if (!count || static_cast<std::size_t>(*count) > most / unit) return std::nullopt;
    return static_cast<std::size_t>(*count) * unit;
}

// The empty Ending: the option is taken and parsing goes on.
constexpr Ending Go = std::nullopt;

// --help, --help-full, --version: the text on standard output ends the run.
Ending Printed(const std::string& text) {
    // A help text that did not reach its reader is a failure, as any other output's.
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        // errno is the one left by the failed fputs or fflush; the message goes to standard error,
        // under the program's name.
        std::fprintf(stderr, "%s: standard output: %s\n", WhoisQueryProgram, std::strerror(errno));
        return 1;
    }
    return 0;
}

// FindOption returns the first entry with a matching spelling, so a spelling must appear in one
// entry only. Each apply gets the options, the spelling as typed, which lets one entry serve two
// spellings, and the value; the entries with no value name ignore the third argument. A later
// occurrence of a value option overwrites the earlier one, so the last one given counts.
constexpr ToolOption Table[] = {
    {.names = {"-h"}, .value = "HOST", .group = OptionGroup::Connection,
     .summary = "the server to ask; chosen from NAME without it",
     .manual = R"(The server to ask: a host name, an IPv4 or IPv6 address (2001:db8::43,
also [2001:db8::43]) or LOCALHOST. The table
still decides which referrals are followed; the server's own query
form is sent only when HOST is the table's server for NAME.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // The host is kept as typed; nothing is checked here.
         options.host = std::string(value);
         return Go;
     }},
    {.names = {"-p"}, .value = "PORT", .group = OptionGroup::Connection,
     .summary = "the first server's port (43)",
     .manual = R"(The first server's TCP port, 1 to 65535; 43 when not given. A referred
server is asked on the port its referral names, or 43.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // PORT must be all digits and 1 to 65535; 0 is refused.
         std::optional<int> port = NumberInRange(value, 1, 65535);
         if (!port) return UsageError("PORT must be a number from 1 to 65535");
         options.port = *port;
         return Go;
     }},
    {.names = {"-t"}, .value = "MILLISECONDS", .group = OptionGroup::Connection,
     .summary = "the longest wait for more of a reply (2000; 0: none)",
     .manual = R"(The longest wait for the next part of a reply; 0 waits without limit.
2000 when not given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Any int from 0 up is taken, the top being INT_MAX; the value is stored in milliseconds
         // unchanged.
         std::optional<int> milliseconds = NumberInRange(value, 0, INT_MAX);
         if (!milliseconds) return UsageError("MILLISECONDS must be a number from 0 up");
         options.readTimeout = *milliseconds;
         return Go;
     }},
    {.names = {"--connect-timeout"}, .value = "MS", .group = OptionGroup::Connection,
     .summary = "the longest wait for a connection (10000)",
     .manual = R"(The longest wait for a connection, in milliseconds; 10000 when not
given, 0 for the system's own limit. It bounds the whole attempt: a
name's IPv6 and IPv4 addresses are tried in turn, IPv6 first, each
next one 250 ms after the last (at once when it fails) while the
earlier ones still wait, and the first to connect is used.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // As with -t: 0 is accepted, the top is INT_MAX, and the milliseconds are stored as
         // given.
         std::optional<int> milliseconds = NumberInRange(value, 0, INT_MAX);
         if (!milliseconds) return UsageError("MS must be a number from 0 up");
         options.connectTimeout = *milliseconds;
         return Go;
     }},
    {.names = {"-4", "-6"}, .group = OptionGroup::Connection,
     .summary = "IPv4 only, IPv6 only",
     .manual = R"(Connect over IPv4 only, or over IPv6 only, to every server: the first,
the referred ones and RDAP's.)",
     .apply = [](WhoisQueryOptions& options, std::string_view spelt, std::string_view) -> Ending {
         // One entry covers both spellings, told apart by spelt.
         const AddressFamilies only = spelt == "-4" ? AddressFamilies::Ipv4Only : AddressFamilies::Ipv6Only;
         // Repeating one flag, as "-4 -4", is allowed; the other one after it, as in "-4 -6",
         // finds Ipv4Only set, which differs from Ipv6Only, and is a usage error.
         if (options.families != AddressFamilies::Both && options.families != only)
             return UsageError("-4 and -6 cannot be given together");
         options.families = only;
         return Go;
     }},
    {.names = {"-e", "--english"}, .group = OptionGroup::Connection,
     .summary = "the English reply, where the server has one",
     .manual = R"(Ask for the English form of the reply, for the servers whose table
entry has one (the .jp registry and JPNIC): "/e" is added to NAME.
Other servers are asked as without -e.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         // Flags such as this one only set their field, so giving one twice changes nothing.
         options.english = true;
         return Go;
     }},
    {.names = {"--no-referral"}, .group = OptionGroup::Connection,
     .summary = "ask the first server only",
     .manual = R"(Ask the first server only.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.followReferrals = false;
         return Go;
     }},
    {.names = {"--dry-run"}, .group = OptionGroup::Trace,
     .summary = "print what would be asked; ask nothing",
     .manual = R"(Print the server, the port, the exact query line that would be sent
first and the kind of referral read from its reply (registrar, arin,
iana, none, or off with --no-referral), and exit without touching the
network. When RDAP would be asked, print "rdap: URL", the record's
URL; the bootstrap is read for it (and downloaded when no copy is
kept), but no RDAP server is asked.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.dryRun = true;
         return Go;
     }},
    {.names = {"--rdap"}, .group = OptionGroup::Rdap,
     .summary = "always ask RDAP, never ask RDAP",
     .manual = R"(Ask RDAP, whatever the server table says.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         // --rdap and --no-rdap write the same field, so whichever comes last wins; the summary on
         // --rdap covers both, and --no-rdap's is empty.
         options.rdap = RdapUse::Always;
         return Go;
     }},
    {.names = {"--no-rdap"}, .group = OptionGroup::Rdap,
     .summary = "",
     .manual = R"(Never ask RDAP.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.rdap = RdapUse::Never;
         return Go;
     }},
    {.names = {"--rdap-bootstrap"}, .value = "URL", .group = OptionGroup::Rdap,
     .summary = "where the bootstrap registries are read",
     .manual = R"(Where the RDAP bootstrap registries are read, an https:// URL;
https://data.iana.org/rdap/ when not given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Bootstrap and records alike come over HTTPS only.
         if (!value.starts_with("https://")) return UsageError("--rdap-bootstrap needs an https:// URL");
         // Only the prefix is checked; the rest of the URL is stored as given.
         options.rdapSettings.bootstrapBase = std::string(value);
         return Go;
     }},
    {.names = {"--rdap-registrar-ids"}, .value = "URL", .group = OptionGroup::Rdap,
     .summary = "where IANA's registrar IDs are read",
     .manual = R"(Where IANA's registrar IDs (CSV) are read, an https:// URL;
https://www.iana.org/assignments/registrar-ids/registrar-ids-1.csv
when not given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         if (!value.starts_with("https://")) return UsageError("--rdap-registrar-ids needs an https:// URL");
         options.rdapSettings.registrarIdsUrl = std::string(value);
         return Go;
     }},
    {.names = {"--object"}, .value = "nameserver|entity", .group = OptionGroup::Rdap,
     .summary = "ask for a name server or an entity handle",
     .manual = R"(Ask RDAP for another object than a domain, address or AS number:
nameserver asks the registry of NAME's domain for the name server NAME
(its addresses shown); entity asks for the handle NAME, which ends in
its registry's tag (ABC123-ARIN), at the service IANA's object tags
registry gives for that tag. NAME is asked as typed.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Only the two lower-case words are taken.
         if (value != "nameserver" && value != "entity") return UsageError("--object is nameserver or entity");
         options.rdapObject = std::string(value);
         options.exact = true;  // a name server's or handle's name is asked as typed
         return Go;
     }},
    {.names = {"--cacert"}, .value = "FILE", .group = OptionGroup::Rdap,
     .summary = "more certificates trusted for RDAP",
     .manual = R"(A PEM file of certificates trusted for RDAP besides the system's own:
a regular file of at most 1 MiB.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // The file is read at parse time, bounded by MaxCaFileSize, so a missing, unreadable or
         // too large file ends the run as a usage error before any lookup; problem carries
         // ReadBoundedFile's reason into the message.
         std::string problem;
         if (!ReadBoundedFile(std::string(value), MaxCaFileSize, problem))
             return UsageError("cannot use the certificate file " + std::string(value) + ": " + problem);
         // Only the path is kept; the read above serves as the check.
         options.rdapSettings.https.extraCaFile = std::string(value);
         return Go;
     }},
    {.names = {"--output"}, .value = "locale|sjis|raw|json|brief|ics", .group = OptionGroup::Output,
     .summary = R"(the reply as the window shows it,
Shift_JIS, as received; the record; the calendar)",
     .manual = R"(locale (the default): the reply in the character set of the current
locale. The reply is read by its bytes: ISO-2022-JP escapes mean JIS;
text that is not UTF-8 but plainly EUC-JP or Shift_JIS is read as
that; elsewhere the character set the server is known to answer this
program in decides (.dk and RIPE: Latin-1), or the reply's own
declaration; from a server of no known set, JIS, EUC-JP, Shift_JIS or
UTF-8, whichever its bytes and characters fit best. The record of json
and brief is read from the same text. Bytes that cannot be decoded
become U+FFFD, or "?" where the locale's character set lacks it.
sjis: the bytes the window's text area receives: the reply converted to
Shift_JIS, or in UTF-8 when it is read as anything but Japanese.
raw: the reply exactly as received; for RDAP, the JSON documents as
received, each ending in a line break.
json: the record read from the replies, one JSON object on one line
(UTF-8): the verdict (registered, available, reserved, throttled or
unknown), the dates, status, registrar, name servers, contacts,
network or AS number, each field with the reply line it was read from.
A failed lookup gives the verdict unknown and its error.
brief: the same record as a few aligned lines for people (verdict,
registrar, created, expires, status, name servers, DNSSEC), in the
character set of the current locale.
ics, with --expiring only: the renewal dates as an iCalendar file
(RFC 5545) for a calendar to import: one all-day event a name on its
expiry date, the registrar in its description, and an alarm
--ics-alarm days before. Each event's UID comes from the name, so that
importing the file again updates the events instead of adding them.
An RDAP record is printed in the locale's character set with locale,
in UTF-8 otherwise.
On a terminal, control characters other than tab and line ends are
shown as ^X (ESC as ^[, DEL as ^?, C1 controls as M-^X), except in raw;
RDAP output is made safe so in every form.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         std::optional<OutputForm> output = OutputNamed(value);
         // An unknown name is quoted back in the usage error.
         if (!output) return UsageError("unknown output '" + std::string(value) + "'");
         options.output = *output;
         return Go;
     }},
    {.names = {"--charset"}, .value = "NAME", .group = OptionGroup::Output,
     .summary = "read the reply in this character set",
     .manual = R"(Read the reply in the character set NAME, any name that iconv knows
(ISO-8859-1, CP1251, EUC-JP ...), instead of by its server and content.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // The name is checked with IsKnownCharset while parsing, so a charset it refuses fails at
         // once with status 2 rather than during a lookup.
         if (!IsKnownCharset(value)) return UsageError("unknown charset '" + std::string(value) + "'");
         options.charset = std::string(value);
         return Go;
     }},
    {.names = {"--reply-file"}, .value = "FILE", .group = OptionGroup::Output,
     .summary = "read a saved reply (- standard input); ask nothing",
     .manual = R"(Read a saved reply from FILE (- for standard input) instead of asking;
nothing goes to the network. The reply is read as from the server the
table names for NAME, or from HOST with -h. A file holding an RDAP JSON
document is read as RDAP. Every output form works with it. FILE must
be a regular file (or standard input) of at most --max-reply bytes.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Only an empty value is refused; "-" passes through and names standard input.
         if (value.empty()) return UsageError("--reply-file needs a FILE or -");
         options.replyFile = std::string(value);
         return Go;
     }},
    {.names = {"--exact"}, .group = OptionGroup::Connection,
     .summary = "ask NAME as typed, not its registered domain",
     .manual = R"(Ask NAME as typed, not the registered domain of a URL, mail address or
host name.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.exact = true;
         return Go;
     }},
    {.names = {"--proxy"}, .value = "URL", .group = OptionGroup::Connection,
     .summary = "through a SOCKS5 proxy (or an HTTP one for RDAP)",
     .manual = R"(Connect through a proxy: socks5://[USER[:PASSWORD]@]HOST[:PORT] (names
resolved here, the proxy given the address) or socks5h://... (the
proxy given the name) for WHOIS and RDAP alike; http:// or https://
(HTTP CONNECT) for RDAP only. The port is 1080 when not given; a user
and password may be percent-encoded. Without --proxy the environment is
read: all_proxy or ALL_PROXY for WHOIS, https_proxy or HTTPS_PROXY and
then those for RDAP. no_proxy (or NO_PROXY) lists the hosts that go
direct, separated by commas: a host, a domain and every name under it
(example.net or .example.net), or * for every host. A proxy that cannot
be reached or refuses is named (host and port, never the password) and
the exit status is 1. A referral or redirect is still judged by its
target's own address, resolved here (see RDAP above).)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // The URL is stored unparsed; this entry does no check on its form.
         options.proxyUrl = std::string(value);
         return Go;
     }},
    {.names = {"--max-time"}, .value = "SECONDS", .group = OptionGroup::Connection,
     .summary = "the longest the whole lookup may take (60; 0: none)",
     .manual = R"(The longest the whole lookup may take, referrals and RDAP included; 60
when not given, fractions allowed (2.5), 0 for no limit. Each connect
and each wait gets at most what is left. When it passes, what was
received is printed, a note on standard error says the limit was
reached, and the exit status is 1.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // SECONDS goes through SecondsAsMilliseconds, so "2.5" becomes 2500 and "0" becomes 0; a
         // sign, an exponent or more than INT_MAX milliseconds is refused.
         std::optional<int> milliseconds = SecondsAsMilliseconds(value);
         if (!milliseconds) return UsageError("SECONDS must be a number from 0 up, such as 60 or 2.5");
         options.maxTimeMs = *milliseconds;
         return Go;
     }},
    {.names = {"--max-reply"}, .value = "SIZE", .group = OptionGroup::Connection,
     .summary = "the most bytes read from one server (32M)",
     .manual = R"(The most bytes read from one WHOIS server, with K or M after the
number for KiB or MiB (64K, 32M); 32M when not given. A longer reply
is cut there and printed, a note says so, and the exit status is 1.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // SizeInBytes takes "64K" as 65536 and "32M" as 33554432; 0 and anything above 4096M
         // fail.
         std::optional<std::size_t> bytes = SizeInBytes(value);
         if (!bytes)
             return UsageError("SIZE must be a number of bytes from 1 up to 4096M, with K or M after it for KiB or MiB");
         options.maxReplySize = *bytes;
         return Go;
     }},
    {.names = {"--verbose"}, .group = OptionGroup::Trace,
     .summary = "each server, proxy and query line on standard error",
     .manual = R"(Before asking each server, print it, its port, the proxy that carries
the connection ("proxy socks5h://HOST:PORT" or "no proxy") and the exact
query line on standard error. Bytes other than printable ASCII show as
\r, \n, \t or \xHH, and a backslash or double quote has a backslash
before it. For RDAP, the URL of the record and its proxy, the services
file or list used, the way the registrar's record was found, and where
a document departs from RFC 9083 (no rdapConformance or
objectClassName, a date that is not RFC 3339, a link without rel).)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.verbose = true;
         return Go;
     }},
    {.names = {"--batch"}, .value = "FILE", .group = OptionGroup::Several,
     .summary = "the names, one a line (- for standard input)",
     .manual = R"(Look up the names in FILE, one a line; - for standard input.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Only an empty FILE is refused; the file is not opened here.
         if (value.empty()) return UsageError("--batch needs a FILE, or - for standard input");
         options.batch = std::string(value);
         return Go;
     }},
    {.names = {"--jobs"}, .value = "N", .group = OptionGroup::Several,
     .summary = "lookups at once (8)",
     .manual = R"(With several names, the lookups at once, 1 to 256; 8 when not given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // From 1, so at least one lookup runs at a time, up to MostJobs.
         std::optional<int> jobs = NumberInRange(value, 1, MostJobs);
         if (!jobs) return UsageError("--jobs must be a number from 1 to " + std::to_string(MostJobs));
         options.jobs = *jobs;
         return Go;
     }},
    {.names = {"--pace"}, .value = "SECONDS", .group = OptionGroup::Several,
     .summary = "the least time between two queries to a server (1)",
     .manual = R"(With several names, the least time between the starts of two queries
to one server, 0 to 3600 (0.2 for a fifth of a second); 1 when not
given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // SecondsInRange takes "0", "0.2" or "3600"; anything past LongestPace, a sign or an
         // exponent fails.
         std::optional<double> seconds = SecondsInRange(value, LongestPace);
         // The bound is cast to int before to_string, so the message reads 3600 rather than the
         // six decimal places to_string gives a double.
         if (!seconds)
             return UsageError("--pace must be a number of seconds from 0 to " +
                               std::to_string(static_cast<int>(LongestPace)));
         options.pace = *seconds;
         return Go;
     }},
    {.names = {"--remember"}, .group = OptionGroup::Store,
     .summary = "keep every record of the run",
     .manual = R"(Keep every record of the run in the store (THE RECORD STORE).)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         // --remember and --changes set the two flags that StoreOptions::Used reads.
         options.store.remember = true;
         return Go;
     }},
    {.names = {"--changes"}, .group = OptionGroup::Store,
     .summary = "what changed since the name's last kept record",
     .manual = R"(After each name's answer, what differs from its last kept record
(verdict, registrar, expiry, status, name servers, DNSSEC, contacts),
one "# FIELD: OLD -> NEW" line each, or "# no change since TIME" or
"# first seen"; with --output json the record holds first_seen, since
and changes ([{field, before, after}]). With --remember too, the new
record is kept after the comparison.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         options.store.changes = true;
         return Go;
     }},
    {.names = {"--expiring"}, .value = "DAYS", .group = OptionGroup::Store,
     .summary = "the kept names that expire within DAYS; ask nothing",
     .manual = R"(Ask no server: list the kept names whose latest record expires within
DAYS (0 to 36500) of now, soonest first, with the expiry, the days left
(negative once passed) and the registrar; --output json gives one
object a line.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Days from 0 to 36500; setting expiringDays makes AsksStoreOnly true.
         std::optional<int> days = NumberInRange(value, 0, 36500);
         if (!days) return UsageError("--expiring needs a number of days from 0 to 36500");
         options.store.expiringDays = *days;
         return Go;
     }},
    {.names = {"--ics-alarm"}, .value = "DAYS", .group = OptionGroup::Store,
     .summary = "with --output ics: the reminder DAYS before (7)",
     .manual = R"(With --expiring and --output ics: the alarm of each event DAYS (0 to
365) before the expiry; 7 when not given.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Stored whatever the output form; this entry does not check that --output ics or
         // --expiring is also given.
         std::optional<int> days = NumberInRange(value, 0, 365);
         if (!days) return UsageError("--ics-alarm needs a number of days from 0 to 365");
         options.store.alarmDays = *days;
         return Go;
     }},
    {.names = {"--history"}, .value = "NAME", .group = OptionGroup::Store,
     .summary = "the kept records of NAME, newest first",
     .manual = R"(Ask no server: the kept records of NAME, newest first, each with its
time and what changed from the one before. A NAME never kept is named
on standard error, and the exit status is 1.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // An empty NAME is refused; setting history makes AsksStoreOnly true.
         if (value.empty()) return UsageError("--history needs a NAME");
         options.store.history = std::string(value);
         return Go;
     }},
    {.names = {"--reread"}, .group = OptionGroup::Store,
     .summary = "with --history: read the kept replies again",
     .manual = R"(With --history: read the kept replies again with this version's
readers, instead of the records as they were kept.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view) -> Ending {
         // Set whether or not --history is given; this entry does not check the pairing.
         options.store.reread = true;
         return Go;
     }},
    {.names = {"--store"}, .value = "FILE", .group = OptionGroup::Store,
     .summary = "the store to use",
     .manual = R"(The store to use instead of the default one, in a folder that is
there.)",
     .apply = [](WhoisQueryOptions& options, std::string_view, std::string_view value) -> Ending {
         // Only emptiness is checked; the file is not opened here.
         if (value.empty()) return UsageError("--store needs a FILE");
         options.store.file = std::string(value);
         return Go;
     }},
    {.names = {"--help"}, .group = OptionGroup::Help,
     .summary = "this summary",
     .manual = R"(Print a summary of the usage and the options.)",
     .apply = [](WhoisQueryOptions&, std::string_view, std::string_view) -> Ending { return Printed(WhoisQuerySummary()); }},
    {.names = {"--help-full"}, .group = OptionGroup::Help,
     .summary = "the whole text",
     .manual = R"(Print this text.)",
     .apply = [](WhoisQueryOptions&, std::string_view, std::string_view) -> Ending { return Printed(WhoisQueryUsage()); }},
    {.names = {"--version"}, .group = OptionGroup::Help,
     .summary = "the program's name and version",
     .manual = R"(Print the program's name and version.)",
     .apply = [](WhoisQueryOptions&, std::string_view, std::string_view) -> Ending { return Printed(WhoisQueryVersion); }},
};

}  // namespace

// Joins an option's spellings and value name into one heading: "-e, --english" from two spellings
// and no value, "-p PORT" from one spelling and a value name. names[0] is always used, so every
// entry needs a first spelling.
std::string ToolOption::Spelling() const {
    std::string spelling(names[0]);
    if (!names[1].empty()) spelling.append(", ").append(names[1]);
    if (!value.empty()) spelling.append(" ").append(value);
    return spelling;
}

// A view of the static table, valid for the whole run.
std::span<const ToolOption> WhoisQueryOptionTable() { return Table; }

// A linear search in table order, returning nullptr for a spelling no entry has and leaving the
// caller to report it.
const ToolOption* FindOption(std::string_view name) {
    for (const ToolOption& option : Table)
        if (option.Named(name)) return &option;
    return nullptr;
}
