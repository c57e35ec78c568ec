#pragma once

// Why a lookup, or one server's part of it, failed: the kind of failure, the server it met and
// what happened, carried as a value from the lookup to the command-line tool. The window words
// its failures itself and does not use this.

#include <cstddef>
#include <string>
#include <string_view>

enum class FailureKind {
    Dns,      // the server's name has no address
    Refused,  // the server cannot be reached: refused, no route, not allowed
    Timeout,  // no connection or no answer within the time-out
    Reset,    // the connection broke off or was closed
    Tls,      // the HTTPS server's certificate or the TLS handshake failed
    Http,     // an HTTP answer that is not a record (a status, not JSON)
    Proxy,    // the proxy cannot be reached or refused
    Limit,    // the time limit of the lookup or the size limit of a reply
    Input,    // the name or the server given cannot be asked
};

// "dns", "refused", "timeout", "reset", "tls", "http", "proxy", "limit", "input".
std::string_view FailureKindName(FailureKind kind);

struct LookupFailure {
    FailureKind kind = FailureKind::Input;
    std::string server;  // "whois.example.net", "whois.example.net port 4343"; empty: none
    std::string detail;  // "connection refused", "no answer within 2 s"; lower case, one line

    // "SERVER: DETAIL", or the detail alone when no server is named.
    std::string Text() const;
};

// How a server is named in a failure: "HOST", or "HOST port N" when the port is not 43.
std::string FailureServer(const std::string& host, int port);

// "1,234": a count with its thousands apart.
std::string GroupedCount(std::size_t count);

// "2 s", "0.5 s", "1.25 s": milliseconds as seconds.
std::string SecondsText(int milliseconds);
