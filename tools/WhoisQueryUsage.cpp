#include "WhoisQueryUsage.h"

const char* const WhoisQueryProgram = "tovrel-whois-query";

const char* const WhoisQueryUsage = R"(NAME
    tovrel-whois-query - ask a WHOIS server about one name

SYNOPSIS
    tovrel-whois-query [-h HOST] [-p PORT] [-t MILLISECONDS]
                       [--output locale|sjis|raw] NAME
    tovrel-whois-query --help

DESCRIPTION
    Sends NAME, stripped of blanks and control characters at both ends, to a
    WHOIS server and prints the whole reply on standard output.

    Without -h the server is chosen by the ending of NAME, in any case: JP asks
    the .jp registry's server, ORG the .org registry's, and COM, NET, EDU or any
    other ending the server of the .com, .net and .edu registry.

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
        character set of the current locale. A reply in UTF-8 is printed as it
        is; any other is converted to Shift_JIS from JIS or EUC-JP and then
        decoded from code page 932. Characters that cannot be decoded become
        U+FFFD, or "?" where the locale's character set lacks it.
        sjis: the bytes the window's text area receives: the reply converted to
        Shift_JIS, or a UTF-8 reply unchanged.
        raw: the reply exactly as received.
    --help
        Print this text.

EXIT STATUS
    0   the reply was printed
    1   the query failed; its message is printed on standard error
    2   wrong usage: an unknown option, a bad value, no NAME, or a NAME or HOST
        that is empty once stripped
)";
