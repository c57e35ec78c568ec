#pragma once

// The character set a server's reply is expected in: a prior that the reply's bytes may
// overrule (ReplyCharsetChoice.h), from the server tables (ServerCharsets.h and
// data/whois-charsets-in-doubt.tsv) and from the reply's own declaration.

#include <optional>
#include <string_view>

struct ExpectedCharset {
    std::string_view sent;       // what the server sends; decides where the bytes leave it open
    std::string_view otherwise;  // what its replies are in when they are not valid UTF-8
};

// For a server whose set is in doubt, what the tables of doubt say (the program never sends a
// server's UTF-8 option, so .dk and RIPE send Latin-1); for another listed server its one set,
// both ways; nullopt for a server neither lists. Host matched as in ServerCharset.
std::optional<ExpectedCharset> ExpectedServerCharset(std::string_view host);

// The set a reply names for itself at the start of a line within its first 64 KiB
// ("# KOREAN(UTF8)", from data/reply-charset-declarations.tsv), or nullopt.
std::optional<std::string_view> DeclaredCharset(std::string_view reply);

// The host's expected set with the reply's declaration, which outweighs the tables.
std::optional<ExpectedCharset> ExpectedReplyCharset(std::string_view reply, std::string_view host);
