#include "ProxyChoice.h"

#include "AsciiCase.h"
#include "SplitText.h"
#include "TrimmedText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

struct SchemeName {
    std::string_view name;
    ProxyScheme scheme;
};
constexpr SchemeName Schemes[] = {
    {"socks5", ProxyScheme::Socks5},
    {"socks5h", ProxyScheme::Socks5h},
    {"http", ProxyScheme::Http},
    {"https", ProxyScheme::Https},
};

std::string_view NameOf(ProxyScheme scheme) {
    for (const SchemeName& entry : Schemes)
        if (entry.scheme == scheme) return entry.name;
    return "http";
}

bool HasControlOrSpace(std::string_view text) {
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string ProxyUrl::HostAndPort() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ProxyUrl::Label() const {
    return std::string(NameOf(scheme)) + "://" + HostAndPort();
}

std::optional<ProxyUrl> ParseProxyUrl(std::string_view url, std::string& error) {
    error = "malformed proxy URL";
    if (HasControlOrSpace(url)) return std::nullopt;
    ProxyUrl proxy;
    std::string_view rest = url;
    if (std::size_t colon = rest.find("://"); colon != std::string_view::npos) {
        const std::string scheme = AsciiLowered(rest.substr(0, colon));
        bool known = false;
        for (const SchemeName& entry : Schemes)
            if (entry.name == scheme) proxy.scheme = entry.scheme, known = true;
        if (!known) {
            error = "unsupported proxy scheme '" + scheme + "'";
            return std::nullopt;
        }
        rest.remove_prefix(colon + 3);
    }
    if (std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        if (rest.substr(slash) != "/") return std::nullopt;
        rest = rest.substr(0, slash);
    }
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        std::string_view userInfo = rest.substr(0, at);
        rest.remove_prefix(at + 1);
        std::size_t colon = userInfo.find(':');
        std::optional<std::string> user = PercentDecoded(userInfo.substr(0, colon));
        std::optional<std::string> password =
            PercentDecoded(colon == std::string_view::npos ? "" : userInfo.substr(colon + 1));
        if (!user || !password) return std::nullopt;
        proxy.user = *user;
        proxy.password = *password;
    }
    std::string_view portText;
    if (rest.starts_with("[")) {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        proxy.host = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (!rest.empty() && !rest.starts_with(":")) return std::nullopt;
        if (!rest.empty()) portText = rest.substr(1);
        if (proxy.host.find(':') == std::string::npos) return std::nullopt;
    } else {
        std::size_t colon = rest.find(':');
        proxy.host = std::string(rest.substr(0, colon));
        if (colon != std::string_view::npos) portText = rest.substr(colon + 1);
        if (colon != std::string_view::npos && portText.empty()) return std::nullopt;
    }
    if (proxy.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        int port = 0;
        auto [end, failed] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (failed != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535)
            return std::nullopt;
        proxy.port = port;
    }
    error.clear();
    return proxy;
}

bool ExemptFromProxy(std::string_view noProxy, std::string_view host) {
    std::string name = AsciiLowered(host);
    if (name.ends_with('.')) name.pop_back();
    for (std::string_view entry : SplitText(noProxy, ',')) {
        entry = Trimmed(entry, [](char c) noexcept { return c == ' '; });
        if (entry == "*") return true;
        std::string domain = AsciiLowered(entry);
        if (domain.starts_with('.')) domain.erase(0, 1);
        if (domain.ends_with('.')) domain.pop_back();
        if (domain.empty()) continue;
        if (name == domain) return true;
        if (name.size() > domain.size() && name.ends_with(domain) &&
            name[name.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

std::optional<ProxySettings> ChooseProxySettings(ProxiedProtocol protocol,
                                                 const std::optional<std::string>& option,
                                                 const EnvironmentLookup& environment,
                                                 std::string& error) {
    ProxySettings settings;
    std::optional<std::string> url;
    if (option) {
        url = option;
        settings.source = "--proxy";
    } else {
        std::vector<const char*> names = {"all_proxy", "ALL_PROXY"};
        if (protocol == ProxiedProtocol::Https) names.insert(names.begin(), {"https_proxy", "HTTPS_PROXY"});
        for (const char* name : names) {
            if ((url = NonEmpty(environment, name))) {
                settings.source = name;
                break;
            }
        }
    }
    if (std::optional<std::string> list = NonEmpty(environment, "no_proxy"))
        settings.noProxy = *list;
    else if (std::optional<std::string> upper = NonEmpty(environment, "NO_PROXY"))
        settings.noProxy = *upper;
    if (!url || url->empty()) return settings;
    std::string problem;
    settings.proxy = ParseProxyUrl(*url, problem);
    if (!settings.proxy) {
        error = problem + " in " + settings.source;
        return std::nullopt;
    }
    return settings;
}

std::optional<ProxyUrl> ProxyFor(const ProxySettings& settings, std::string_view host) {
    if (!settings.proxy || ExemptFromProxy(settings.noProxy, host)) return std::nullopt;
    return settings.proxy;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}
