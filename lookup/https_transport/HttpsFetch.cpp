#include "HttpsFetch.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "AsciiCase.h"
#include "BoundedFile.h"
#include "CurlLibrary.h"
#include "HostScope.h"
#include "ProxyChoice.h"
#include "SocketApi.h"
#include "TrimmedText.h"

namespace {

// The kind of a failed transfer, by libcurl's code.
FailureKind FailureKindOf(CURLcode result, bool proxied) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST: return FailureKind::Dns;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY: return FailureKind::Proxy;
    case CURLE_COULDNT_CONNECT: return proxied ? FailureKind::Proxy : FailureKind::Refused;
    case CURLE_OPERATION_TIMEDOUT: return FailureKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED: return FailureKind::Tls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return FailureKind::Reset;
    case CURLE_FILESIZE_EXCEEDED: return FailureKind::Limit;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return FailureKind::Input;
    default: return FailureKind::Http;
    }
}

constexpr std::size_t MaxBody = 32u << 20;
constexpr int LongestRetryWait = 10;
// The system's bundle, Debian's some 200 KiB, read within a bound as every file is.
constexpr std::size_t MaxSystemCaFileSize = std::size_t{16} << 20;

struct Transfer {
    std::optional<AddressScope> startScope;
    bool judgeSockets = true;  // false when the socket is the proxy's
    std::string redirect;      // where a 3xx answer sends the next hop
    std::string refusedAddress;
    AddressScope refusedScope = AddressScope::Public;
    std::string body;
    std::string reason;
    std::string retryAfter;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > MaxBody) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Headers of every answer arrive here, redirects included; a status line starts a new answer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer->body.clear();
        transfer->retryAfter.clear();
        std::size_t space = line.find(' ');
        space = space == std::string_view::npos ? space : line.find(' ', space + 1);
        transfer->reason = space == std::string_view::npos ? "" : Trimmed(line.substr(space + 1), IsAsciiSpace);
    } else if (AsciiStartsWithIgnoringCase(line, "retry-after:")) {
        transfer->retryAfter = Trimmed(line.substr(std::string_view("retry-after:").size()), IsAsciiSpace);
    }
    return size * count;
}

// Every socket of a direct hop is opened here, before it connects. The first connection's
// address sets the scope the fetch started in unless the caller gave it; a connection into
// another network of the user's own is never made.
curl_socket_t OnOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* transfer = static_cast<Transfer*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN && transfer->judgeSockets) {
        AddressScope scope = ScopeOfSocketAddress(address->addr);
        if (!transfer->startScope) transfer->startScope = scope;
        if (!ScopeAllows(*transfer->startScope, scope)) {
            transfer->refusedAddress = NumericAddress(address->addr);
            transfer->refusedScope = scope;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The system's trust anchors followed by the extra file's, for libcurl's in-memory bundle.
std::optional<std::string> TrustAnchors(const CurlLibrary& lib, const std::string& extraFile,
                                        std::string& error) {
    std::string problem;
    std::optional<std::string> extra = ReadBoundedFile(extraFile, MaxCaFileSize, problem);
    if (!extra) {
        error = "cannot read the certificate file " + extraFile + ": " + problem;
        return std::nullopt;
    }
    std::string bundle;
    char* systemFile = nullptr;
    CURL* probe = lib.easyInit();
    if (probe && lib.easyGetinfo(probe, CURLINFO_CAINFO, &systemFile) == CURLE_OK && systemFile) {
        std::string unread;
        bundle = ReadBoundedFile(systemFile, MaxSystemCaFileSize, unread).value_or("");
        if (!bundle.empty() && !bundle.ends_with('\n')) bundle += '\n';
    }
    if (probe) lib.easyCleanup(probe);
    bundle += *extra;
    return bundle;
}

// What is left before the deadline in milliseconds, at least 1; -1 without a deadline.
long MillisecondsLeft(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    if (!deadline) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return std::max<long>(static_cast<long>(left.count()), 1);
}

// A libcurl limit no longer than what is left; 0 leaves libcurl's own.
long LimitWithin(int limitMs, long leftMs) {
    if (leftMs < 0) return std::max(limitMs, 0);
    return limitMs > 0 ? std::min<long>(limitMs, leftMs) : leftMs;
}

std::string AfterBytes(std::size_t received) {
    return received == 0 ? std::string() : " after " + GroupedCount(received) + " bytes";
}

// A failed transfer in the words the tool uses for port 43 ("connection refused", "no answer
// within 30 s"); libcurl's own text, one line, where it says more than a code would (TLS).
std::string TransferFailureText(CURLcode result, long osErrno, bool connected, bool proxied, long connectLimitMs,
                                long totalLimitMs, std::size_t received, const std::string& libraryText) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST: return "name not found";
    case CURLE_COULDNT_CONNECT: {
        std::string why = osErrno == ECONNREFUSED    ? "connection refused"
                          : osErrno == ENETUNREACH   ? "network unreachable"
                          : osErrno == EHOSTUNREACH  ? "no route to host"
                          : osErrno == EACCES || osErrno == EPERM ? "connection not permitted"
                                                     : "cannot connect";
        return proxied ? "the proxy cannot be reached: " + why : why;
    }
    case CURLE_OPERATION_TIMEDOUT:
        if (!connected)
            return connectLimitMs > 0 ? "no connection within " + SecondsText(static_cast<int>(connectLimitMs))
                                      : std::string("connection timed out");
        if (totalLimitMs <= 0) return "no answer" + AfterBytes(received);
        return (received == 0 ? "no answer within " : "no whole answer within ") +
               SecondsText(static_cast<int>(totalLimitMs)) + AfterBytes(received);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return (osErrno == ECONNRESET ? "connection reset" : "connection broken") + AfterBytes(received);
    case CURLE_GOT_NOTHING: return "connection closed without an answer";
    case CURLE_PARTIAL_FILE: return "connection closed" + AfterBytes(received);
    default: return libraryText;
    }
}

// Deleters that call back into the library they came from.
struct CurlHandle {
    const CurlLibrary* lib;
    void operator()(CURL* curl) const { lib->easyCleanup(curl); }
};
struct HeaderList {
    const CurlLibrary* lib;
    void operator()(curl_slist* list) const { lib->slistFreeAll(list); }
};

HttpsResponse FetchOnce(const CurlLibrary& lib, const std::string& url, const HttpsSettings& settings,
                        const std::optional<std::string>& anchors, Transfer& transfer) {
    HttpsResponse response;
    std::unique_ptr<CURL, CurlHandle> curl(lib.easyInit(), CurlHandle{&lib});
    if (!curl) {
        response.error = "cannot start an HTTPS transfer";
        return response;
    }
    std::string accept = "Accept: " + settings.accept;
    std::unique_ptr<curl_slist, HeaderList> headers(lib.slistAppend(nullptr, accept.c_str()),
                                                     HeaderList{&lib});
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    lib.easySetopt(c, CURLOPT_URL, url.c_str());
    lib.easySetopt(c, CURLOPT_PROTOCOLS_STR, "https");
    lib.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Redirects are followed hop by hop, so that each target is judged before it is asked.
    lib.easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
    lib.easySetopt(c, CURLOPT_USERAGENT, "tovrel-whois");
    lib.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(c, CURLOPT_ACCEPT_ENCODING, "");
    const long left = MillisecondsLeft(settings.deadline);
    const long connectLimit = LimitWithin(settings.connectTimeoutMs, left);
    const long totalLimit = LimitWithin(settings.totalTimeoutMs, left);
    if (connectLimit > 0) lib.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectLimit);
    if (totalLimit > 0) lib.easySetopt(c, CURLOPT_TIMEOUT_MS, totalLimit);
    // Set always, so that libcurl never reads a proxy from the environment by itself; no_proxy
    // is decided here, for the judgement to know which socket is the target's.
    const bool proxied = !transfer.judgeSockets;
    lib.easySetopt(c, CURLOPT_PROXY, proxied ? settings.proxy.c_str() : "");
    lib.easySetopt(c, CURLOPT_NOPROXY, "");
    if (proxied && (!settings.proxyUser.empty() || !settings.proxyPassword.empty())) {
        lib.easySetopt(c, CURLOPT_PROXYUSERNAME, settings.proxyUser.c_str());
        lib.easySetopt(c, CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
    }
    lib.easySetopt(c, CURLOPT_ERRORBUFFER, errorText);
    lib.easySetopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    lib.easySetopt(c, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    lib.easySetopt(c, CURLOPT_HEADERDATA, &transfer);
    lib.easySetopt(c, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    lib.easySetopt(c, CURLOPT_OPENSOCKETDATA, &transfer);
    if (settings.addressFamily == AF_INET)
        lib.easySetopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    else if (settings.addressFamily == AF_INET6)
        lib.easySetopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V6));
    curl_blob blob{};
    if (anchors) {
        blob.data = const_cast<char*>(anchors->data());
        blob.len = anchors->size();
        blob.flags = CURL_BLOB_NOCOPY;
        lib.easySetopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }

    CURLcode result = lib.easyPerform(c);
    response.startScope = transfer.startScope;
    char* finalUrl = nullptr;
    if (lib.easyGetinfo(c, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl)
        response.finalUrl = finalUrl;
    char* address = nullptr;
    if (lib.easyGetinfo(c, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address)
        response.serverAddress = address;
    if (result != CURLE_OK) {
        response.errorKind = FailureKindOf(result, proxied);
        if (!transfer.refusedAddress.empty())
            response.error = "not asked: " + transfer.refusedAddress + " is a " +
                             ScopeName(transfer.refusedScope) +
                             " address, and the lookup did not start in such a network";
        else if (transfer.tooLarge)
            response.error = "the answer is larger than 32 MiB";
        else {
            long osErrno = 0;
            lib.easyGetinfo(c, CURLINFO_OS_ERRNO, &osErrno);
            curl_off_t connectedAfter = 0;
            lib.easyGetinfo(c, CURLINFO_CONNECT_TIME_T, &connectedAfter);
            response.error = TransferFailureText(result, osErrno, connectedAfter > 0, proxied, connectLimit,
                                                 totalLimit, transfer.body.size(),
                                                 errorText[0] ? std::string(Trimmed(errorText, IsAsciiSpace))
                                                              : lib.easyStrerror(result));
        }
        if (!transfer.refusedAddress.empty()) response.errorKind = FailureKind::Refused;
        if (transfer.tooLarge) response.errorKind = FailureKind::Limit;
        if (result == CURLE_OPERATION_TIMEDOUT && settings.deadline &&
            std::chrono::steady_clock::now() >= *settings.deadline) {
            response.error = "the time limit of the lookup was reached";
            response.errorKind = FailureKind::Limit;
        }
        if (proxied) response.error += " (through the proxy " + settings.proxy + ")";
        return response;
    }
    lib.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    char* redirect = nullptr;
    transfer.redirect.clear();
    if (response.status / 100 == 3 && lib.easyGetinfo(c, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        transfer.redirect = redirect;
    response.reason = transfer.reason;
    response.retryAfter = transfer.retryAfter;
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace

std::optional<long long> RetryAfterDelay(const std::string& value, long long now) {
    if (value.empty()) return std::nullopt;
    long long seconds = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error == std::errc() && end == value.data() + value.size()) return std::max(seconds, 0LL);
    std::string unloaded;
    const CurlLibrary* lib = LoadCurl(unloaded);
    time_t date = lib ? lib->getdate(value.c_str(), nullptr) : -1;
    if (date == -1) return std::nullopt;
    return std::max<long long>(date - now, 0);
}

int RetryAfterSeconds(const std::string& value, long long now) {
    std::optional<long long> delay = RetryAfterDelay(value, now);
    return delay ? static_cast<int>(std::min<long long>(*delay, LongestRetryWait)) : 1;
}

HttpsResponse FetchHttps(const std::string& url, const HttpsSettings& settings) {
    HttpsResponse failed;
    const CurlLibrary* lib = LoadCurl(failed.error);
    if (lib == nullptr) return failed;
    std::optional<std::string> anchors;
    if (settings.extraCaFile) {
        anchors = TrustAnchors(*lib, *settings.extraCaFile, failed.error);
        if (!anchors) return failed;
    }
    Transfer transfer;
    transfer.startScope = settings.startScope;
    std::string hop = url;
    bool retried = !settings.retryTooManyRequests;
    for (int redirects = 0;;) {
        const std::string host = HostOfUrl(hop);
        transfer.judgeSockets = settings.proxy.empty() || ExemptFromProxy(settings.noProxy, host);
        if (!transfer.judgeSockets) {
            HostJudgement judged = JudgeHost(host, settings.addressFamily, transfer.startScope,
                                             settings.resolver ? *settings.resolver : SystemSocketApi());
            HttpsResponse refused;
            refused.finalUrl = hop;
            if (!judged.refusedAddress.empty()) {
                refused.errorKind = FailureKind::Refused;
                refused.error = "not asked: " + judged.refusedAddress + " is a " +
                                ScopeName(judged.refusedScope) +
                                " address, and the lookup did not start in such a network";
            } else if (!judged.error.empty() && transfer.startScope) {
                // What cannot be judged is not asked, unless it is where the lookup starts.
                refused.errorKind = FailureKind::Dns;
                refused.error = "not asked: " + host + " cannot be resolved here to judge where it leads (" +
                                judged.error + ")";
            }
            if (!transfer.startScope) transfer.startScope = judged.first.value_or(AddressScope::Public);
            if (!refused.error.empty()) {
                refused.startScope = transfer.startScope;
                refused.error += " (through the proxy " + settings.proxy + ")";
                return refused;
            }
        }
        HttpsResponse response = FetchOnce(*lib, hop, settings, anchors, transfer);
        if (response.status == 429 && !retried) {
            retried = true;
            auto now = std::chrono::system_clock::now().time_since_epoch();
            int wait = RetryAfterSeconds(transfer.retryAfter,
                                         std::chrono::duration_cast<std::chrono::seconds>(now).count());
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
            if (settings.deadline && until >= *settings.deadline) {
                response.error = "the time limit of the lookup was reached";
                response.errorKind = FailureKind::Limit;
                response.status = 0;
                return response;
            }
            std::this_thread::sleep_until(until);
            continue;
        }
        if (transfer.redirect.empty() || !response.error.empty()) return response;
        if (redirects == settings.maxRedirects) {
            response.status = 0;
            response.body.clear();
            response.error = "Maximum (" + std::to_string(settings.maxRedirects) + ") redirects followed";
            return response;
        }
        ++redirects;
        hop = std::move(transfer.redirect);
        transfer.redirect.clear();
    }
}
