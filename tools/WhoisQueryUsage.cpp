#include "WhoisQueryUsage.h"

const char* const WhoisQueryProgram = "tovrel-whois-query";

const char* const WhoisQueryUsage = R"(NAME
    tovrel-whois-query - ask a WHOIS server about one name

SYNOPSIS
    tovrel-whois-query [-h HOST] [-p PORT] [-t MILLISECONDS]
                       [--output locale|sjis|raw] [--charset NAME] [--verbose]
                       NAME
    tovrel-whois-query --help

DESCRIPTION
    Sends NAME, stripped of blanks and control characters at both ends, to a
    WHOIS server and prints the whole reply on standard output.

    Without -h the server is chosen by the ending of NAME, in any case: JP asks
    the .jp registry's server, ORG the .org registry's, and COM, NET, EDU or any
    other ending the server of the .com, .net and .edu registry.

    A NAME in another script, read in the character set of the locale, is asked
    in the ASCII form registries know when it is a valid internationalized
    domain name (IDNA2008 with the UTS #46 mapping, non-transitional): each
    label in another script becomes an xn-- label, and full-width letters and
    digits, the ideographic full stop and the full-width full stop become
    ASCII. Any other NAME is sent as it is. A trailing /e or /E, which asks the
    .jp registries for an English reply, stays on the query line and is left
    aside when the server is chosen.

OPTIONS
    -h HOST
        The server to ask: a host name, an IPv4 address or LOCALHOST.
    -p PORT
        The server's TCP port, 1 to 65535; 43 when not given.
    -t MILLISECONDS
        The longest wait for the next part of the reply; 0 waits without limit.
        2000 when not given.
    --output locale|sjis|raw
        locale (the default): the reply as the window shows it, in the
        character set of the current locale. The reply is read as the window
        reads it: in the character set of a server known to answer in one,
        else as JIS, EUC-JP, Shift_JIS or UTF-8, whichever its bytes and
        characters fit best. Bytes that cannot be decoded become U+FFFD, or "?"
        where the locale's character set lacks it.
        sjis: the bytes the window's text area receives: the reply converted to
        Shift_JIS, or in UTF-8 when it is read as anything but Japanese.
        raw: the reply exactly as received.
        On a terminal, control characters other than tab and line ends are
        shown as ^X (ESC as ^[, DEL as ^?, C1 controls as M-^X), except in raw.
    --charset NAME
        Read the reply in the character set NAME, any name that iconv knows
        (ISO-8859-1, CP1251, EUC-JP ...), instead of by its server and content.
    --verbose
        Before asking, print the server, its port and the exact query line on
        standard error. Bytes other than printable ASCII show as \r, \n, \t or
        \xHH, and a backslash or double quote has a backslash before it.
    --help
        Print this text.

EXIT STATUS
    0   the reply was printed
    1   the query failed; its message is printed on standard error
    2   wrong usage: an unknown option, a bad value, an unknown charset, no
        NAME, or a NAME or HOST that is empty once stripped
)";
