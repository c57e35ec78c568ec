#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>
#include <string_view>

#include "AddressScope.h"

class SocketApi;

// Where a URL's host leads, judged here: when a proxy makes the connection, the socket opened is
// the proxy's, so the target is judged by its own addresses, resolved here (through the seam)
// even when the proxy resolves it again for the connection.
struct HostJudgement {
    std::optional<AddressScope> first;  // the first address's scope: where a lookup starts
    // The first address that a lookup started in start may not go to, and its scope.
    std::string refusedAddress;
    AddressScope refusedScope = AddressScope::Public;
    std::string error;  // the host could not be resolved here
};

// family: AF_UNSPEC, AF_INET or AF_INET6. An address literal is judged without the resolver.
HostJudgement JudgeHost(const std::string& host, int family, const std::optional<AddressScope>& start,
                        SocketApi& resolver);

// The host of an http(s) URL, without brackets, user or port; empty when there is none.
std::string HostOfUrl(std::string_view url);

// An IPv4 or IPv6 socket address as numeric text; empty for another family.
std::string NumericAddress(const sockaddr& address);
