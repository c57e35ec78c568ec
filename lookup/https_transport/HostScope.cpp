#include "HostScope.h"

#include <arpa/inet.h>
#include <netdb.h>

#include "SocketApi.h"

namespace {

void Judge(HostJudgement& judgement, const std::string& address, AddressScope scope,
           const std::optional<AddressScope>& start) {
    if (!judgement.first) judgement.first = scope;
    const AddressScope from = start ? *start : *judgement.first;
    if (judgement.refusedAddress.empty() && !ScopeAllows(from, scope)) {
        judgement.refusedAddress = address;
        judgement.refusedScope = scope;
    }
}

}  // namespace

HostJudgement JudgeHost(const std::string& host, int family, const std::optional<AddressScope>& start,
                        SocketApi& resolver) {
    HostJudgement judgement;
    if (std::optional<AddressScope> literal = ScopeOfNumericAddress(host)) {
        Judge(judgement, host, *literal, start);
        return judgement;
    }
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int result = resolver.GetAddrInfo(host.c_str(), nullptr, &hints, &list);
    if (result != 0) {
        judgement.error = gai_strerror(result);
        return judgement;
    }
    for (const addrinfo* each = list; each != nullptr; each = each->ai_next)
        if (each->ai_addr && (each->ai_family == AF_INET || each->ai_family == AF_INET6))
            Judge(judgement, NumericAddress(*each->ai_addr), ScopeOfSocketAddress(*each->ai_addr), start);
    resolver.FreeAddrInfo(list);
    if (!judgement.first) judgement.error = "no address";
    return judgement;
}

std::string HostOfUrl(std::string_view url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (rest.starts_with('[')) {
        std::size_t close = rest.find(']');
        return std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

std::string NumericAddress(const sockaddr& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}
