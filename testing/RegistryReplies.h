#pragma once

#include <string>
#include <string_view>
#include <vector>

// Realistic WHOIS replies in the codes that registries answer in, for the tests of the window and
// of tovrel-whois-query. Each is written down as the characters it spells and encoded by iconv.
struct RegistryReply {
    const char* what;
    std::string_view text;  // what the reply says, in UTF-8, CR LF or LF line ends
    const char* charset;    // the set the server sends it in, an iconv name
    const char* registry;   // a server that always answers in that set, or nullptr
    bool byContent;         // also read right from a server of unknown set: Japanese codes, UTF-8
};

const std::vector<RegistryReply>& RegistryReplies();

// The reply's bytes, as the server sends them.
std::string Bytes(const RegistryReply& reply);

// utf8 in charset, by iconv; a character that the set lacks makes the test fail.
std::string Encoded(std::string_view utf8, const char* charset);
