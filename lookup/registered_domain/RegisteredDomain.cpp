#include "RegisteredDomain.h"

#include "AsciiCase.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>

namespace {

// psl_latest(NULL) takes the newer of libpsl's built-in list and the one Debian's publicsuffix
// package installs, so a package update counts without a rebuild. The built-in list alone stands
// in when that file is missing or unreadable. Loaded once: the list is large and never changes
// while the program runs.
const psl_ctx_t* PublicSuffixes() {
    static psl_ctx_t* const latest = psl_latest(nullptr);
    return latest ? latest : psl_builtin();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(std::string_view text, auto predicate) {
    return !text.empty() && std::all_of(text.begin(), text.end(), predicate);
}

// Addresses, blocks and AS numbers, which have no registered domain.
bool IsNumberName(std::string_view text) {
    if (text.find(':') != std::string_view::npos) return true;  // IPv6, in any form
    if (AllOf(text, [](char c) { return IsDigit(c) || c == '.' || c == '/'; })) return true;
    return text.size() > 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'S' || text[1] == 's') &&
           AllOf(text.substr(2), IsDigit);
}

// The host of a URL: after "scheme://" and any "user@", before the port, path, query or fragment.
std::string_view UrlHost(std::string_view url) {
    std::string_view rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (rest.starts_with('[')) return rest;  // an IPv6 literal, left alone
    return rest.substr(0, rest.find(':'));
}

// A URL's scheme, RFC 3986: a letter, then letters, digits, "+", "-" and ".".
bool IsUrl(std::string_view text) {
    const std::size_t end = text.find("://");
    if (end == std::string_view::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return AllOf(text.substr(0, end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// A mail address's local part: printable ASCII. A Shift_JIS trail byte may be "@", so a name
// with other bytes before its "@" is no address.
bool IsLocalPart(std::string_view text) {
    return AllOf(text, [](char c) { return c > 0x20 && c < 0x7F; });
}

bool IsHostByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '-' || c == '.';
}

}  // namespace

std::string RegisteredDomain(std::string_view typed) {
    // "mailto:ADDRESS?HEADERS" (RFC 6068) stands for the address, as a URL for its host.
    if (AsciiStartsWithIgnoringCase(typed, "mailto:")) {
        typed.remove_prefix(7);
        typed = typed.substr(0, typed.find('?'));
    }
    std::string_view host = typed;
    if (IsUrl(typed)) {
        host = UrlHost(typed);
    } else if (IsNumberName(typed)) {
        return std::string(typed);
    } else if (std::size_t at = typed.rfind('@');
               at != std::string_view::npos && IsLocalPart(typed.substr(0, at))) {
        host = typed.substr(at + 1);
    }
    if (host.ends_with('.')) host.remove_suffix(1);
    if (host.find('.') == std::string_view::npos || !AllOf(host, IsHostByte) || IsNumberName(host))
        return std::string(typed);

    // A name of two labels is its own registered domain or a public suffix, and either way goes
    // on as typed: the list, which costs a file read and most of a one-name run's memory, is not
    // needed for it.
    if (host.size() == typed.size() && std::count(host.begin(), host.end(), '.') == 1 &&
        !host.starts_with('.'))
        return std::string(typed);
    const std::string lower = AsciiLowered(host);
    const char* registered = psl_registrable_domain(PublicSuffixes(), lower.c_str());
    if (!registered) return std::string(typed);  // a public suffix itself: nothing to take off
    // The list is matched in lower case; the name goes on as the user typed it.
    return std::string(host.substr(static_cast<std::size_t>(registered - lower.c_str())));
}
