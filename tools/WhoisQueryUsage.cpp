#include "WhoisQueryUsage.h"

const char* const WhoisQueryProgram = "tovrel-whois-query";

const char* const WhoisQueryVersion = "tovrel-whois-query " TOVREL_VERSION "\n";

const char* const WhoisQuerySummary = R"(Usage: tovrel-whois-query [OPTION...] NAME
       tovrel-whois-query [OPTION...] NAME NAME... | --batch FILE
       tovrel-whois-query [--store FILE] --expiring DAYS | --history NAME
Asks the WHOIS or RDAP server of NAME and prints the reply; all: --help-full.

Server and connection:
  -h HOST                  the server to ask; chosen from NAME without it
  -p PORT                  the first server's port (43)
  -t MILLISECONDS          the longest wait for more of a reply (2000; 0: none)
  --connect-timeout MS     the longest wait for a connection (10000)
  -4, -6                   IPv4 only, IPv6 only
  -e, --english            the English reply, where the server has one
  --no-referral            ask the first server only
  --exact                  ask NAME as typed, not its registered domain
  --proxy URL              through a SOCKS5 proxy (or an HTTP one for RDAP)
  --max-time SECONDS       the longest the whole lookup may take (60; 0: none)
  --max-reply SIZE         the most bytes read from one server (32M)
RDAP:
  --rdap, --no-rdap        always ask RDAP, never ask RDAP
  --rdap-bootstrap URL     where the bootstrap registries are read
  --rdap-registrar-ids URL where IANA's registrar IDs are read
  --object nameserver|entity  ask for a name server or an entity handle
  --cacert FILE            more certificates trusted for RDAP
Output:
  --output locale|sjis|raw|json|brief|ics  the reply as the window shows it,
                           Shift_JIS, as received; the record; the calendar
  --charset NAME           read the reply in this character set
  --reply-file FILE        read a saved reply (- standard input); ask nothing
  --dry-run                print what would be asked; ask nothing
  --verbose                each server, proxy and query line on standard error
Several names:
  --batch FILE             the names, one a line (- for standard input)
  --jobs N                 lookups at once (8)
  --pace SECONDS           the least time between two queries to a server (1)
Record store:
  --remember               keep every record of the run
  --changes                what changed since the name's last kept record
  --expiring DAYS          the kept names that expire within DAYS; ask nothing
  --ics-alarm DAYS         with --output ics: the reminder DAYS before (7)
  --history NAME           the kept records of NAME, newest first
  --reread                 with --history: read the kept replies again
  --store FILE             the store to use
  --help                   this summary
  --help-full              the whole text
  --version                the program's name and version

Exit status: 0 printed; 1 a lookup failed, a reply was cut short or a record
was not kept; 2 wrong usage.
)";

const char* const WhoisQueryUsage = R"(NAME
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
    -h HOST
        The server to ask: a host name, an IPv4 or IPv6 address (2001:db8::43,
        also [2001:db8::43]) or LOCALHOST. The table
        still decides which referrals are followed; the server's own query
        form is sent only when HOST is the table's server for NAME.
    -p PORT
        The first server's TCP port, 1 to 65535; 43 when not given. A referred
        server is asked on the port its referral names, or 43.
    -t MILLISECONDS
        The longest wait for the next part of a reply; 0 waits without limit.
        2000 when not given.
    --connect-timeout MS
        The longest wait for a connection, in milliseconds; 10000 when not
        given, 0 for the system's own limit. It bounds the whole attempt: a
        name's IPv6 and IPv4 addresses are tried in turn, IPv6 first, each
        next one 250 ms after the last (at once when it fails) while the
        earlier ones still wait, and the first to connect is used.
    -4, -6
        Connect over IPv4 only, or over IPv6 only, to every server: the first,
        the referred ones and RDAP's.
    -e, --english
        Ask for the English form of the reply, for the servers whose table
        entry has one (the .jp registry and JPNIC): "/e" is added to NAME.
        Other servers are asked as without -e.
    --no-referral
        Ask the first server only.
    --dry-run
        Print the server, the port, the exact query line that would be sent
        first and the kind of referral read from its reply (registrar, arin,
        iana, none, or off with --no-referral), and exit without touching the
        network. When RDAP would be asked, print "rdap: URL", the record's
        URL; the bootstrap is read for it (and downloaded when no copy is
        kept), but no RDAP server is asked.
    --rdap
        Ask RDAP, whatever the server table says.
    --no-rdap
        Never ask RDAP.
    --rdap-bootstrap URL
        Where the RDAP bootstrap registries are read, an https:// URL;
        https://data.iana.org/rdap/ when not given.
    --rdap-registrar-ids URL
        Where IANA's registrar IDs (CSV) are read, an https:// URL;
        https://www.iana.org/assignments/registrar-ids/registrar-ids-1.csv
        when not given.
    --object nameserver|entity
        Ask RDAP for another object than a domain, address or AS number:
        nameserver asks the registry of NAME's domain for the name server NAME
        (its addresses shown); entity asks for the handle NAME, which ends in
        its registry's tag (ABC123-ARIN), at the service IANA's object tags
        registry gives for that tag. NAME is asked as typed.
    --cacert FILE
        A PEM file of certificates trusted for RDAP besides the system's own:
        a regular file of at most 1 MiB.
    --output locale|sjis|raw|json|brief|ics
        locale (the default): the reply in the character set of the current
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
        RDAP output is made safe so in every form.
    --charset NAME
        Read the reply in the character set NAME, any name that iconv knows
        (ISO-8859-1, CP1251, EUC-JP ...), instead of by its server and content.
    --reply-file FILE
        Read a saved reply from FILE (- for standard input) instead of asking;
        nothing goes to the network. The reply is read as from the server the
        table names for NAME, or from HOST with -h. A file holding an RDAP JSON
        document is read as RDAP. Every output form works with it. FILE must
        be a regular file (or standard input) of at most --max-reply bytes.
    --exact
        Ask NAME as typed, not the registered domain of a URL, mail address or
        host name.
    --proxy URL
        Connect through a proxy: socks5://[USER[:PASSWORD]@]HOST[:PORT] (names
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
        target's own address, resolved here (see RDAP above).
    --max-time SECONDS
        The longest the whole lookup may take, referrals and RDAP included; 60
        when not given, fractions allowed (2.5), 0 for no limit. Each connect
        and each wait gets at most what is left. When it passes, what was
        received is printed, a note on standard error says the limit was
        reached, and the exit status is 1.
    --max-reply SIZE
        The most bytes read from one WHOIS server, with K or M after the
        number for KiB or MiB (64K, 32M); 32M when not given. A longer reply
        is cut there and printed, a note says so, and the exit status is 1.
    --verbose
        Before asking each server, print it, its port, the proxy that carries
        the connection ("proxy socks5h://HOST:PORT" or "no proxy") and the exact
        query line on standard error. Bytes other than printable ASCII show as
        \r, \n, \t or \xHH, and a backslash or double quote has a backslash
        before it. For RDAP, the URL of the record and its proxy, the services
        file or list used, the way the registrar's record was found, and where
        a document departs from RFC 9083 (no rdapConformance or
        objectClassName, a date that is not RFC 3339, a link without rel).
    --batch FILE
        Look up the names in FILE, one a line; - for standard input.
    --jobs N
        With several names, the lookups at once, 1 to 256; 8 when not given.
    --pace SECONDS
        With several names, the least time between the starts of two queries
        to one server, 0 to 3600 (0.2 for a fifth of a second); 1 when not
        given.
    --remember
        Keep every record of the run in the store (THE RECORD STORE).
    --changes
        After each name's answer, what differs from its last kept record
        (verdict, registrar, expiry, status, name servers, DNSSEC, contacts),
        one "# FIELD: OLD -> NEW" line each, or "# no change since TIME" or
        "# first seen"; with --output json the record holds first_seen, since
        and changes ([{field, before, after}]). With --remember too, the new
        record is kept after the comparison.
    --expiring DAYS
        Ask no server: list the kept names whose latest record expires within
        DAYS (0 to 36500) of now, soonest first, with the expiry, the days left
        (negative once passed) and the registrar; --output json gives one
        object a line.
    --ics-alarm DAYS
        With --expiring and --output ics: the alarm of each event DAYS (0 to
        365) before the expiry; 7 when not given.
    --history NAME
        Ask no server: the kept records of NAME, newest first, each with its
        time and what changed from the one before. A NAME never kept is named
        on standard error, and the exit status is 1.
    --reread
        With --history: read the kept replies again with this version's
        readers, instead of the records as they were kept.
    --store FILE
        The store to use instead of the default one, in a folder that is
        there.
    --help
        Print a summary of the usage and the options.
    --help-full
        Print this text.
    --version
        Print the program's name and version.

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
