#include "WhoisQueryUsage.h"

#include <string_view>

#include "WhoisQueryOptionsTable.h"

const char* const WhoisQueryProgram = "tovrel-whois-query";

const char* const WhoisQueryVersion = "tovrel-whois-query " TOVREL_VERSION "\n";

namespace {

constexpr std::string_view SummaryOpening = R"(Usage: tovrel-whois-query [OPTION...] NAME
       tovrel-whois-query [OPTION...] NAME NAME... | --batch FILE
       tovrel-whois-query [--store FILE] --expiring DAYS | --history NAME
Asks the WHOIS or RDAP server of NAME and prints the reply; all: --help-full.

)";

constexpr std::string_view SummaryClosing = R"(
Exit status: 0 printed; 1 a lookup failed, a reply was cut short or a record
was not kept; 2 wrong usage.
)";

// The manual's sections up to the options, which the option table gives.
constexpr std::string_view ManualOpening = R"(NAME
    tovrel-whois-query - ask a WHOIS server about one name

SYNOPSIS
    tovrel-whois-query [-h HOST] [-p PORT] [-t MILLISECONDS]
                       [--connect-timeout MS] [-4 | -6] [-e] [--no-referral]
                       [--dry-run] [--rdap | --no-rdap] [--rdap-bootstrap URL]
                       [--rdap-registrar-ids URL] [--object nameserver|entity]
                       [--cacert FILE] [--output locale|sjis|raw|json|brief]
                       [--charset NAME] [--reply-file FILE] [--exact]
                       [--proxy URL] [--max-time SECONDS] [--max-reply SIZE]
                       [--verbose] NAME
    tovrel-whois-query [OPTION...] [--jobs N] [--pace SECONDS]
                       NAME NAME... | --batch FILE
    tovrel-whois-query [OPTION...] [--remember] [--changes] [--store FILE]
                       NAME... | --batch FILE
    tovrel-whois-query [--store FILE] [--output json] --expiring DAYS
    tovrel-whois-query [--store FILE] [--output json] --history NAME [--reread]
    tovrel-whois-query [--store FILE] --output ics [--ics-alarm DAYS]
                       --expiring DAYS
    tovrel-whois-query --help | --help-full | --version

DESCRIPTION
    Sends NAME, stripped of blanks and control characters at both ends, to a
    WHOIS server and prints the whole reply on standard output.

    Without -h the server comes from a table built in from published registry
    and IANA data: a domain name goes to the server of its longest listed
    suffix in any case (example.jpn.com to the jpn.com server, example.de to
    DENIC's), an IPv4 or IPv6 address or CIDR block to the registry of its
    longest listed prefix, an AS number (AS2500 or as2500) to the registry of
    its range. JP goes to the .jp registry's server, ORG to the .org
    registry's and COM, NET and EDU to the server of the .com, .net and .edu
    registry, as in the window. A top-level domain the table does not know is
    asked of IANA. Where a server needs its own form of query (DENIC, for
    example), that form is sent. A registry without a WHOIS service on port 43,
    or with only a web page, is named on standard error and nothing is sent.

    Referrals are followed: a thin registry's "Registrar WHOIS Server:" line
    (.com, .net), ARIN's "ReferralServer: whois://HOST[:PORT]" line and IANA's
    "refer:" line lead to the next server, which is asked NAME as typed; HOST
    may be an IPv6 address ("whois://[2001:db8::43]:4343"). At most 3
    referrals are followed, no server (address and port connected to, however
    its name is spelt) is asked twice, and a referral to a loopback (127/8,
    ::1, 0.0.0.0/8), private (10/8, 172.16/12, 192.168/16, 100.64/10,
    fc00::/7) or link-local (169.254/16, fe80::/10) address, IPv4-mapped and
    NAT64 (64:ff9b::/96) forms by their IPv4 address, is not followed unless
    the first server was in such a network too. When a referral was followed,
    each reply is printed after a line "# HOST" ("# HOST:PORT" when the port is
    not 43) and an empty line. When a referral is not followed, fails, or is
    passed over as malformed (a port out of range, a user name, an overlong
    host, another scheme), the replies received are printed and the reason
    goes to standard error.

    A NAME in another script, read as UTF-8 when it is valid UTF-8 (whatever
    the locale) and in the character set of the locale otherwise, is asked in
    the ASCII form registries know when it is a valid internationalized
    domain name (IDNA2008 with the UTS #46 mapping, non-transitional): each
    label in another script becomes an xn-- label, and full-width letters and
    digits, the ideographic full stop and the full-width full stop become
    ASCII. Any other NAME is sent as it is. A trailing /e or /E, which asks the
    .jp registries for an English reply, stays on the query line and is left
    aside when the server is chosen.

    A NAME typed as a URL (https://www.example.co.uk/path), a mail address
    (user@example.com) or a host name (www.example.com) is asked as its
    registered domain, found with the Public Suffix List (example.co.uk,
    example.com), and standard error says which name was asked. Addresses,
    blocks, AS numbers and handles are asked as typed; --exact asks every NAME
    as typed.

SEVERAL NAMES
    With several NAMEs, or --batch FILE (one name a line; "-" reads standard
    input; blank lines and lines starting with # are skipped, blanks at both
    ends stripped), the names are looked up side by side, up to --jobs at
    once, and printed in input order, each as soon as it and those before it
    are done: each name's output follows a line "==> NAME <==", and an empty
    line separates names; a name whose lookup fails has its message there.
    The names are read as they are needed. A line with a control character
    (C0, DEL, or C1: U+0080-U+009F, or a byte 0x80-0x9F in a name that is
    not UTF-8) is named on standard error and skipped.

    No server is ever asked twice at once, and the starts of two queries to
    one server (a WHOIS host, a referral's, or an RDAP server's host) are at
    least --pace apart. A server that answers "429 Too Many Requests" is left
    alone for its Retry-After, or for 2 s doubling at each refusal up to
    60 s, and keeps that longer pace for the rest of the run; its name is
    asked again, three tries in all.

    When standard error is a terminal, one line there shows the names done,
    the rate, the names waiting for a throttled server and the time left; it
    is erased at the end. A summary line follows on standard error: the names
    by outcome and the time taken. SIGINT or SIGTERM ends the run at once: no
    new query is sent, every record already finished is printed in input
    order, the names not done are listed on standard error under the heading
    "not done (N names):", one a line, and the exit status is 130 or 143.
    When standard output fails, no more names are asked and the exit status
    is 1. With several names --max-time counts from each name's first query,
    not from its wait for its turn at a server.

THE RECORD STORE
    With --remember every record of the run is kept in an SQLite file,
    $XDG_DATA_HOME/tovrel-whois/records.sqlite3
    (~/.local/share/tovrel-whois/records.sqlite3 when XDG_DATA_HOME is unset),
    or the FILE of --store, with the time asked, the servers and the replies
    as received; nothing is kept without it. --changes compares each record
    with the name's last kept one. A lookup that failed or was refused for
    query rate saw nothing of the name and is neither compared nor kept.
    Two runs may use one store at once, a new one too; a run killed half way
    leaves every record it printed. A file that is not a store of this
    program, or is damaged, is refused with its name and left as it is. A
    store that cannot be written stops no lookup: everything is printed,
    --changes compares with what it holds, and at the end one line says why
    and how many records were kept, and the exit status is 1. The default
    store's folders are made when missing; a --store FILE must be in a
    folder that is there. --expiring, --history and --changes alone only
    read the store and leave nothing beside it.

RDAP
    Registries that no longer run a WHOIS service on port 43 answer over RDAP
    (HTTPS and JSON). RDAP is used by default when the server table marks the
    name's registry as having no port-43 service ("-" or "web"), or when its
    port-43 server cannot be reached, provided IANA's RDAP bootstrap names a
    service for the name. Where the record is what is asked for (--output
    json or brief, --remember, --changes), RDAP is asked first whenever a
    service is known for the name, and port 43 when RDAP gives no answer (no
    service, a failed connection, a status other than 404 and 429, a document
    that cannot be read; --verbose says why); a 404 is "available" and a 429
    "throttled". --rdap always uses RDAP; --no-rdap never does; with -h the
    named server is asked and nothing else.

    NAME is then a domain name (in its ASCII form), an IPv4 or IPv6 address
    or CIDR block, or an AS number (AS2500); with --object, a name server or
    an entity handle. The bootstrap registries (dns.json, ipv4.json,
    ipv6.json, asn.json, object-tags.json) are downloaded on first use and
    kept for 24 hours in $XDG_CACHE_HOME/tovrel-whois (~/.cache/tovrel-whois
    when XDG_CACHE_HOME is unset); an older copy is used, with a note, when the
    download fails. Only HTTPS is used, with the certificate always checked;
    up to 5 redirects are followed, and one "429 Too Many Requests" is waited
    out (its Retry-After, at most 10 s). A connection must be made within 10 s,
    and the whole answer must arrive within 30 s (--connect-timeout sets the
    first). For a domain, the registry's link to the registrar's RDAP record is
    followed once, unless --no-referral. When the registry names the
    registrar's IANA ID but gives no usable link (none, not RDAP, one that
    does not answer, or one back to the registry), the registrar's service is
    found in IANA's registrar IDs (--rdap-registrar-ids), kept like the
    bootstrap. No URL is asked twice. Every connection, each redirect's and
    the registrar's too, is judged before it is made by the scope of the first
    URL's address, as referrals are: none leads into a loopback, private or
    link-local network unless the lookup started in one of that kind. Through
    a proxy each target is judged by its own address, resolved here even when
    the proxy resolves it, and one that cannot be resolved here is not asked.
    A service named by a bootstrap registry is judged by where the bootstrap
    is (IANA's is public); only rdap-services.json may name one in a network
    of the user's own. Each record's "# URL" is where it was read, after any
    redirect.

    A domain whose TLD IANA's dns.json lacks is asked at the service a list
    built in from published registry and IANA data names for it. Above both,
    $XDG_CONFIG_HOME/tovrel-whois/rdap-services.json
    (~/.config/tovrel-whois/rdap-services.json when XDG_CONFIG_HOME is unset),
    a file in the form of dns.json, adds or overrides services.

    The record is printed as text, one field a line: the domain name (A-label
    and U-label), handle, status, events, the registrar (name, IANA ID, URL),
    the abuse contact, every other contact by role (name, organisation,
    address, email, phone, fax; from jCard or JSContact, shown once when both
    are given), name servers, DNSSEC, and the remarks and notices at the end.
    A field the server says it withheld (RFC 9537) shows where its value would
    be, as in Registrant Name: (redacted: Server policy); a value it cut or
    replaced is followed by (partly redacted: REASON) or (replaced: REASON).
    Networks show their range, CIDR, name, type and country; AS numbers their
    range, name and country. When the registrar's record follows
    the registry's, each is preceded by a line "# URL" and an empty line.

OPTIONS
)";

constexpr std::string_view ManualClosing = R"(
    A long option's value may also follow an "=" (--output=raw).

EXIT STATUS
    0   a reply was printed, "No match" replies included (also RDAP's), also
        when a referral after it failed; with --dry-run, the query was printed
    1   no server is known for NAME (its registry has no port-43 service and
        RDAP has none either), or the first query failed; its message is
        printed on standard error (with json or brief, the record too, its
        verdict unknown); or the --reply-file FILE cannot be read; also when
        standard output cannot be written, --help's included. Also after a
        reply was printed when it was cut short: by --max-time, by
        --max-reply, or by a read time-out or a reset after part of it had
        arrived; and after everything was printed when a record of
        --remember could not be kept
    2   wrong usage: an unknown option, a bad value, an unknown charset, no
        NAME, a NAME or HOST that is empty once stripped, a NAME with a
        control character, a --cacert FILE that is no regular file of at
        most 1 MiB, or a --store FILE in a folder that is not there

    With several names: 0 when every name's record says registered,
    available or reserved, 1 when any says unknown (its lookup failed, or its
    reply could not be read) or throttled (its server still refused for query
    rate after three tries) or a line was skipped, 2 for wrong usage, 130
    after SIGINT and 143 after SIGTERM. --expiring and --history: 0 when
    printed, 1 when the store cannot be read or holds no record of the
    --history NAME.
)";

// The summary's heading over a group; empty: the group goes on under the one before.
std::string_view Heading(OptionGroup group) {
    switch (group) {
    case OptionGroup::Connection: return "Server and connection:";
    case OptionGroup::Rdap: return "RDAP:";
    case OptionGroup::Output: return "Output:";
    case OptionGroup::Several: return "Several names:";
    case OptionGroup::Store: return "Record store:";
    case OptionGroup::Trace:
    case OptionGroup::Help: break;
    }
    return {};
}

constexpr OptionGroup SummaryGroups[] = {OptionGroup::Connection, OptionGroup::Rdap,    OptionGroup::Output,
                                         OptionGroup::Trace,      OptionGroup::Several, OptionGroup::Store,
                                         OptionGroup::Help};

// Each line of text, indented by margin.
void AppendIndented(std::string& out, std::string_view text, std::string_view margin) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.append(margin).append(text.substr(0, end)).append("\n");
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

}  // namespace

std::string WhoisQuerySummary() {
    // The spellings in a column of their own, the text from the 28th column on.
    constexpr std::size_t Column = 25;
    std::string out(SummaryOpening);
    for (OptionGroup group : SummaryGroups) {
        if (!Heading(group).empty()) out.append(Heading(group)).append("\n");
        std::string spelling;
        std::string_view text;
        auto flush = [&] {
            if (spelling.empty()) return;
            spelling.resize(spelling.size() < Column ? Column : spelling.size() + 2, ' ');
            const std::size_t end = text.find('\n');
            out.append("  ").append(spelling).append(text.substr(0, end)).append("\n");
            if (end != std::string_view::npos)
                AppendIndented(out, text.substr(end + 1), std::string(2 + Column, ' '));
            spelling.clear();
        };
        for (const ToolOption& option : WhoisQueryOptionTable()) {
            if (option.group != group) continue;
            if (option.summary.empty() && !spelling.empty()) {
                spelling.append(", ").append(option.Spelling());
                continue;
            }
            flush();
            spelling = option.Spelling();
            text = option.summary;
        }
        flush();
    }
    out.append(SummaryClosing);
    return out;
}

std::string WhoisQueryUsage() {
    std::string out(ManualOpening);
    for (const ToolOption& option : WhoisQueryOptionTable()) {
        out.append("    ").append(option.Spelling()).append("\n");
        AppendIndented(out, option.manual, "        ");
    }
    out.append(ManualClosing);
    return out;
}
