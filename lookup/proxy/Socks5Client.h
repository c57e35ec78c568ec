#pragma once

#include <exception>
#include <string>

#include "Exception.h"
#include "IdTCPClient.h"
#include "ProxyChoice.h"

// A failure of a connection through a proxy. The message names the proxy by host and port,
// never by its user or password: "The proxy HOST:PORT WHAT[: the cause's message]".
class ProxyError : public Exception {
public:
    // what: "cannot be reached", "refused the connection: connection refused"; cause: the
    // failure of the connection to the proxy under it, when there is one.
    ProxyError(const ProxyUrl& proxy, std::string what, std::exception_ptr cause = nullptr);

    const std::string& Proxy() const noexcept { return proxy_; }  // "HOST:PORT"
    const std::string& What() const noexcept { return what_; }
    const std::exception_ptr& Cause() const noexcept { return cause_; }

private:
    std::string proxy_;
    std::string what_;
    std::exception_ptr cause_;
};

// Connects client to host and port through a SOCKS5 proxy (RFC 1928), logging in with the
// proxy's user and password when it has them (RFC 1929). host goes to the proxy as it is given:
// an IPv4 or IPv6 literal as an address, any other text as a name (the caller resolves it first
// for socks5://, and passes the name on for socks5h://). The client's time-outs, connect limit
// and read deadline bound the talk with the proxy too; its host and port become the proxy's.
// On return the client carries the connection to the server. Every failure, the proxy's
// refusal and a proxy that cannot be reached alike, raises ProxyError; so does a proxy whose
// scheme is not socks5 or socks5h.
void ConnectThroughSocks5(TIdTCPClient& client, const ProxyUrl& proxy, const std::string& host,
                          int port);
