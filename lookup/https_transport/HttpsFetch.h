#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "LookupFailure.h"

#include "AddressScope.h"

class SocketApi;

// A bundle of a thousand certificates is some 200 KiB.
inline constexpr std::size_t MaxCaFileSize = 1 << 20;

// How one HTTPS request is made. Certificates are always checked; plain http:// is refused, on
// redirects too, since a record fetched in the clear could be changed on its way.
struct HttpsSettings {
    std::string accept = "application/rdap+json";
    // A PEM file of further trust anchors, used besides the system's own: a regular file of at
    // most MaxCaFileSize bytes (see ReadBoundedFile), or the fetch fails naming it.
    std::optional<std::string> extraCaFile;
    int connectTimeoutMs = 10000;  // 0 or less: libcurl's own limit
    int totalTimeoutMs = 30000;
    int maxRedirects = 5;
    bool retryTooManyRequests = true;  // one more try after a 429, waiting its Retry-After
    // The scope the lookup started in: a connection into another network of the user's own
    // (AddressScope.h) is refused before it is made, redirects included, so that no server can
    // make us ask our own network. Unset: the fetch's first connection sets it.
    std::optional<AddressScope> startScope;
    int addressFamily = AF_UNSPEC;  // AF_INET or AF_INET6 to use that family only
    // The proxy every connection goes through, as libcurl names it ("socks5h://host:port",
    // "http://host:port"), without user or password; empty: none, whatever the environment
    // says, since the caller has read it already.
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
    std::string noProxy;  // hosts that go direct, as no_proxy lists them
    // Judges each target that a proxy connects to, by its own addresses (HostScope.h); null:
    // the system's resolver.
    SocketApi* resolver = nullptr;
    // When the whole lookup must be over: each transfer, and a wait before a retry, gets at
    // most what is left.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct HttpsResponse {
    // 0 when no HTTP answer came; error then says why.
    long status = 0;
    std::string reason;       // the status line's text, e.g. "Not Found"
    std::string body;
    std::string retryAfter;   // the last answer's Retry-After header as sent; empty: none
    std::string finalUrl;     // after redirects
    std::string serverAddress;  // the numeric address last connected to
    std::optional<AddressScope> startScope;  // the scope the fetch was judged by
    std::string error;        // the transfer's failure, empty when an answer came
    FailureKind errorKind = FailureKind::Http;  // with error: its kind
};

// GETs url and returns the last answer (after redirects and a single retry on 429). Each hop is
// judged before it connects: by the socket's address when it goes direct, by the target's own
// addresses, resolved here, when a proxy carries it. Never throws for network faults; a body
// larger than 32 MiB ends the transfer with an error.
HttpsResponse FetchHttps(const std::string& url, const HttpsSettings& settings);

// The wait asked by a Retry-After value (seconds or an HTTP date), from 0 to 10 seconds; 1 when the
// value is missing or unreadable.
int RetryAfterSeconds(const std::string& value, long long now);
// The same unbounded (at least 0), for a caller that keeps its own limit; nullopt when the value
// is missing or unreadable.
std::optional<long long> RetryAfterDelay(const std::string& value, long long now);
