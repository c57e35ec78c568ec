"""lookup/reply_decoding/data: the character sets of WHOIS servers, each line checked and the
text compiled in as it is, header lines and all (ServerCharsets.cpp and ExpectedCharsets.cpp read it).

server-charsets     inputs: WHOIS_CHARSETS_TSV; outputs: CPP
                    'server<TAB>charset<TAB>ask-utf8', ask-utf8 '-' or an option such as '-C UTF-8'
expected-charsets   inputs: CHARSETS_IN_DOUBT_TSV REPLY_CHARSET_DECLARATIONS_TSV; outputs: CPP
                    'server<TAB>sent<TAB>otherwise'; 'charset<TAB>line', the line matched byte for byte
"""
import re

from table_text import Once, TableError, fail, generated_by, read_text, rows, text_literal

HOST = re.compile(r"[a-z0-9]([a-z0-9-]*[a-z0-9])?(\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+")
CHARSET = re.compile(r"[A-Z0-9][A-Z0-9_.:-]*")


def check_host(path, number, host, hosts):
    if not HOST.fullmatch(host):
        fail(path, number, f"server '{host}' is not a lower-case host name")
    hosts.add(host, number, f"server '{host}'")


def check_charset(path, number, charset):
    if not CHARSET.fullmatch(charset):
        fail(path, number, f"'{charset}' is not an iconv name in upper case")


def server_charsets(path):
    text = read_text(path)
    hosts = Once(path)
    for number, (host, charset, ask) in rows(path, ("server", "charset", "ask-utf8"), text):
        check_host(path, number, host, hosts)
        check_charset(path, number, charset)
        if not ask.startswith("-"):
            fail(path, number, f"ask-utf8 '{ask}' is neither '-' nor an option")
    return text


def charsets_in_doubt(path):
    text = read_text(path)
    hosts = Once(path)
    for number, (host, sent, otherwise) in rows(path, ("server", "sent", "otherwise"), text):
        check_host(path, number, host, hosts)
        check_charset(path, number, sent)
        check_charset(path, number, otherwise)
    return text


def declarations(path):
    text = read_text(path)
    seen = Once(path)
    for number, (charset, line) in rows(path, ("charset", "reply line"), text):
        check_charset(path, number, charset)
        seen.add(line, number, f"'{line}'")
    return text


def generate_server_charsets(inputs, outputs):
    if len(inputs) != 1 or len(outputs) != 1:
        raise TableError("usage: server-charsets WHOIS_CHARSETS_TSV --out CPP")
    text = server_charsets(inputs[0])
    return ["\n".join([generated_by("data/whois-charsets.tsv"),
                       "extern const char ServerCharsetTable[];",
                       "const char ServerCharsetTable[] =", text_literal(text) + ";", ""])]


def generate_expected_charsets(inputs, outputs):
    if len(inputs) != 2 or len(outputs) != 1:
        raise TableError("usage: expected-charsets CHARSETS_IN_DOUBT_TSV DECLARATIONS_TSV --out CPP")
    doubts, declared = charsets_in_doubt(inputs[0]), declarations(inputs[1])
    return ["\n".join([generated_by("data/whois-charsets-in-doubt.tsv and data/reply-charset-declarations.tsv"),
                       "extern const char CharsetsInDoubtTable[];",
                       "extern const char CharsetDeclarationTable[];",
                       "const char CharsetsInDoubtTable[] =", text_literal(doubts) + ";",
                       "const char CharsetDeclarationTable[] =", text_literal(declared) + ";", ""])]
