#include "Socks5Client.h"

#include <arpa/inet.h>

#include <cstdint>
#include <string_view>

#include "IdExceptions.h"

namespace {

constexpr char Version = 5;
constexpr char NoLogin = 0, UserAndPassword = 2, NoMethod = char(0xff);
constexpr char ConnectCommand = 1;
constexpr char IPv4Address = 1, DomainName = 3, IPv6Address = 4;

// RFC 1928's reply codes, by number from 1.
constexpr std::string_view ReplyTexts[] = {
    "general SOCKS server failure", "connection not allowed by ruleset", "network unreachable",
    "host unreachable", "connection refused", "TTL expired", "command not supported",
    "address type not supported",
};

std::string Port16(int port) {
    return {static_cast<char>(port >> 8), static_cast<char>(port & 0xff)};
}

// The address part of a request: type, then the address or the name with its length.
std::string Destination(const std::string& host, const ProxyUrl& proxy) {
    std::uint8_t address[16];
    if (::inet_pton(AF_INET, host.c_str(), address) == 1)
        return IPv4Address + std::string(reinterpret_cast<char*>(address), 4);
    if (::inet_pton(AF_INET6, host.c_str(), address) == 1)
        return IPv6Address + std::string(reinterpret_cast<char*>(address), 16);
    if (host.empty() || host.size() > 255)
        throw ProxyError(proxy, "cannot be given a name of " + std::to_string(host.size()) + " bytes");
    return DomainName + std::string(1, static_cast<char>(host.size())) + host;
}

void LogIn(TIdTCPClient& client, const ProxyUrl& proxy) {
    if (proxy.user.size() > 255 || proxy.password.size() > 255)
        throw ProxyError(proxy, "cannot take a user name or password over 255 bytes");
    client.WriteBytes(std::string(1, 1) + char(proxy.user.size()) + proxy.user +
                      char(proxy.password.size()) + proxy.password);
    const std::string answer = client.ReadExactly(2);
    if (answer[1] != 0) throw ProxyError(proxy, "refused the user name and password");
}

void Handshake(TIdTCPClient& client, const ProxyUrl& proxy, const std::string& host, int port) {
    const bool login = !proxy.user.empty() || !proxy.password.empty();
    client.WriteBytes(login ? std::string{Version, 2, NoLogin, UserAndPassword}
                            : std::string{Version, 1, NoLogin});
    const std::string choice = client.ReadExactly(2);
    if (choice[0] != Version) throw ProxyError(proxy, "does not answer as a SOCKS5 proxy");
    if (choice[1] == UserAndPassword && login) {
        LogIn(client, proxy);
    } else if (choice[1] != NoLogin) {
        throw ProxyError(proxy, choice[1] == NoMethod && !login ? "asks for a user name and password"
                                                                : "offers no login method that can be used");
    }

    client.WriteBytes(std::string{Version, ConnectCommand, 0} + Destination(host, proxy) + Port16(port));
    const std::string head = client.ReadExactly(4);
    if (head[0] != Version) throw ProxyError(proxy, "does not answer as a SOCKS5 proxy");
    if (const auto code = static_cast<unsigned char>(head[1]); code != 0) {
        const std::string why = code <= std::size(ReplyTexts)
                                    ? std::string(ReplyTexts[code - 1])
                                    : "reply code " + std::to_string(code);
        throw ProxyError(proxy, "refused the connection: " + why);
    }
    // The address the proxy connected from, unused.
    switch (head[3]) {
    case IPv4Address: client.ReadExactly(4 + 2); break;
    case IPv6Address: client.ReadExactly(16 + 2); break;
    case DomainName: client.ReadExactly(static_cast<unsigned char>(client.ReadExactly(1)[0]) + 2u); break;
    default: throw ProxyError(proxy, "does not answer as a SOCKS5 proxy");
    }
}

std::string CauseText(const std::exception_ptr& cause) {
    if (!cause) return {};
    try {
        std::rethrow_exception(cause);
    } catch (const Exception& error) {
        return ": " + error.Message();
    } catch (...) {
        return {};
    }
}

}  // namespace

ProxyError::ProxyError(const ProxyUrl& proxy, std::string what, std::exception_ptr cause)
    : Exception("The proxy " + proxy.HostAndPort() + " " + what + CauseText(cause)),
      proxy_(proxy.HostAndPort()),
      what_(std::move(what)),
      cause_(std::move(cause)) {}

void ConnectThroughSocks5(TIdTCPClient& client, const ProxyUrl& proxy, const std::string& host,
                          int port) {
    if (proxy.scheme != ProxyScheme::Socks5 && proxy.scheme != ProxyScheme::Socks5h)
        throw ProxyError(proxy, "cannot carry WHOIS: it needs socks5:// or socks5h://");
    client.SetHost(proxy.host);
    client.SetPort(proxy.port);
    try {
        client.Connect();
    } catch (const EIdException&) {
        throw ProxyError(proxy, "cannot be reached", std::current_exception());
    }
    try {
        Handshake(client, proxy, host, port);
    } catch (const ProxyError&) {
        client.Disconnect();
        throw;
    } catch (const EIdException&) {
        const std::exception_ptr cause = std::current_exception();
        client.Disconnect();
        throw ProxyError(proxy, "broke off the handshake", cause);
    }
}
