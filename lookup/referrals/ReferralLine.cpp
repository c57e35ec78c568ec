#include "ReferralLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "AsciiCase.h"
#include "NameBytes.h"
#include "ServerAddress.h"
#include "TrimmedText.h"

namespace {

constexpr std::size_t LongestHostName = 253;

// A host name by the letter-digit-hyphen rule, or a dotted address, which passes the same test.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > LongestHostName) return false;
    std::size_t labelLength = 0;
    char previous = '.';
    for (char c : host) {
        if (c == '.') {
            if (labelLength == 0 || previous == '-') return false;
            labelLength = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (c == '-' && labelLength == 0) return false;
            if (++labelLength > 63) return false;
        } else {
            return false;
        }
        previous = c;
    }
    return labelLength > 0 && previous != '-';
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
}

// A value, or why it is passed over.
struct Reading {
    std::optional<ReferredServer> server;
    std::string reason;
};

Reading Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

Reading WithPort(ReferredServer server, std::string_view digits) {
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    const bool number = IsDigits(digits) && error == std::errc() && end == digits.data() + digits.size();
    if (!number || port < 1 || port > 65535) {
        if (IsDigits(digits) && digits.size() <= 10)
            return Refused("the port " + std::string(digits) + " is not from 1 to 65535");
        return Refused("its port is not a number from 1 to 65535");
    }
    server.port = port;
    return {std::move(server), {}};
}

Reading HostOnly(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);  // the root of a fully qualified name
    if (host.size() > LongestHostName)
        return Refused("its host name is longer than " + std::to_string(LongestHostName) + " characters");
    if (!IsHostName(host)) return Refused("it is not a host name");
    return {ReferredServer{std::string(host), std::nullopt}, {}};
}

// "HOST", "HOST:PORT", "[IPV6]", "[IPV6]:PORT" or a bare IPV6, with one "/" allowed at the end.
Reading HostAndPort(std::string_view text, bool portAllowed) {
    if (HasControlByte(text)) return Refused("it holds a control character");
    if (text.ends_with('/')) text.remove_suffix(1);
    if (text.find('@') != std::string_view::npos) return Refused("it names a user (user@host)");
    if (text.starts_with('[')) {
        std::size_t close = text.find(']');
        if (close == std::string_view::npos || !LiteralIpv6Address(text.substr(0, close + 1)))
            return Refused("it is not an IPv6 address in brackets");
        ReferredServer server{std::string(text.substr(1, close - 1)), std::nullopt};
        std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return {std::move(server), {}};
        if (!rest.starts_with(':')) return Refused("it is not an IPv6 address in brackets");
        if (!portAllowed) return Refused("a port needs the whois:// form");
        return WithPort(std::move(server), rest.substr(1));
    }
    if (std::count(text.begin(), text.end(), ':') >= 2) {
        if (!LiteralIpv6Address(text)) return Refused("it is not an IPv6 address");
        return {ReferredServer{std::string(text), std::nullopt}, {}};
    }
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return HostOnly(text);
    if (!portAllowed) return Refused("a port needs the whois:// form");
    Reading host = HostOnly(text.substr(0, colon));
    if (!host.server) return host;
    return WithPort(std::move(*host.server), text.substr(colon + 1));
}

// The scheme of "SCHEME://...", when it is a plausible one.
std::optional<std::string_view> SchemeOf(std::string_view value) {
    std::size_t end = value.find("://");
    if (end == std::string_view::npos || end == 0 || end > 10) return std::nullopt;
    std::string_view scheme = value.substr(0, end);
    if (!std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return std::nullopt;
    return scheme;
}

// A value naming a WHOIS server: a bare host, or a whois:// address when schemes are allowed.
Reading ServerIn(std::string_view value, bool bareHostAllowed) {
    constexpr std::string_view Scheme = "whois://";
    if (AsciiStartsWithIgnoringCase(value, Scheme)) return HostAndPort(value.substr(Scheme.size()), true);
    if (std::optional<std::string_view> scheme = SchemeOf(value)) {
        return Refused("the " + AsciiLowered(*scheme) + ":// scheme is not followed");
    }
    if (!bareHostAllowed) return Refused("it is not a whois:// address");
    return HostAndPort(value, false);
}

// The first line starting with label whose value names a server.
void FirstServerAfter(std::string_view reply, std::string_view label, bool bareHostAllowed,
                      ReferralSearch& search) {
    while (!reply.empty() && !search.server) {
        std::size_t end = reply.find('\n');
        std::string_view line = Trimmed(reply.substr(0, end));
        reply = end == std::string_view::npos ? std::string_view() : reply.substr(end + 1);
        if (!AsciiStartsWithIgnoringCase(line, label)) continue;
        std::string_view value = Trimmed(line.substr(label.size()));
        if (value.empty()) continue;
        Reading reading = ServerIn(value, bareHostAllowed);
        if (reading.server)
            search.server = std::move(reading.server);
        else
            search.passedOver.push_back("a referral on a line \"" + std::string(label) +
                                        "\" was passed over: " + reading.reason + ".");
    }
}

}  // namespace

ReferralSearch SearchReferral(std::string_view reply, ReferralKind kind) {
    ReferralSearch search;
    switch (kind) {
    case ReferralKind::Registrar:
        FirstServerAfter(reply, "Registrar WHOIS Server:", true, search);
        break;
    case ReferralKind::Arin:
        FirstServerAfter(reply, "ReferralServer:", false, search);
        break;
    case ReferralKind::Iana:
        FirstServerAfter(reply, "refer:", true, search);
        if (!search.server) FirstServerAfter(reply, "whois:", true, search);
        break;
    case ReferralKind::None:
        break;
    }
    return search;
}

std::optional<ReferredServer> FindReferral(std::string_view reply, ReferralKind kind) {
    return SearchReferral(reply, kind).server;
}
