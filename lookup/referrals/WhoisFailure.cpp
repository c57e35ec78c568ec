#include "WhoisFailure.h"

#include <cstring>
#include <string>

#include "IdExceptions.h"
#include "Socks5Client.h"

namespace {

std::string After(std::size_t received) {
    return received == 0 ? std::string() : " after " + GroupedCount(received) + " bytes";
}

struct Meaning {
    FailureKind kind;
    std::string detail;
};

// A Windows Sockets code (IdExceptions.h) in the words of a Unix tool.
Meaning SocketMeaning(int code, const LookupSettings& settings, std::size_t received) {
    switch (code) {
    case 11001: return {FailureKind::Dns, "name not found"};
    case 11002: return {FailureKind::Dns, "the name servers did not answer"};
    case 11003: return {FailureKind::Dns, "the name cannot be looked up"};
    case 11004: return {FailureKind::Dns, "the name has no address"};
    case 10061: return {FailureKind::Refused, "connection refused"};
    case 10051: return {FailureKind::Refused, "network unreachable"};
    case 10065: return {FailureKind::Refused, "no route to host"};
    case 10064: return {FailureKind::Refused, "host is down"};
    case 10050: return {FailureKind::Refused, "network is down"};
    case 10013: return {FailureKind::Refused, "connection not permitted"};
    case 10049: return {FailureKind::Refused, "address not available"};
    case 10060:
        return {FailureKind::Timeout, settings.connectTimeout > 0
                                          ? "no connection within " + SecondsText(settings.connectTimeout)
                                          : std::string("connection timed out")};
    case 10054: return {FailureKind::Reset, "connection reset" + After(received)};
    case 10053: return {FailureKind::Reset, "connection aborted" + After(received)};
    case 10052: return {FailureKind::Reset, "connection dropped by the network" + After(received)};
    default: break;
    }
    if (code > UnmappedErrnoBase) {
        std::string text = std::strerror(code - UnmappedErrnoBase);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z'))
            text[0] = static_cast<char>(text[0] - 'A' + 'a');
        return {FailureKind::Reset, text + After(received)};
    }
    return {FailureKind::Reset, "network failure" + After(received)};
}

Meaning MeaningOf(const std::exception_ptr& failure, const LookupSettings& settings, std::size_t received) {
    try {
        std::rethrow_exception(failure);
    } catch (const EIdSocketError& error) {
        return SocketMeaning(error.LastError(), settings, received);
    } catch (const EIdReadTimeout&) {
        const std::string within = "within " + SecondsText(settings.readTimeout);
        return {FailureKind::Timeout, received == 0 ? "no answer " + within
                                                    : "nothing more " + within + After(received)};
    } catch (const EIdConnClosedGracefully&) {
        return {FailureKind::Reset, "connection closed" + After(received)};
    } catch (const EIdReplyTooLarge&) {
        return {FailureKind::Limit, "the reply is longer than " + GroupedCount(settings.maxReplySize) + " bytes"};
    } catch (const EIdInvalidSocket&) {
        return {FailureKind::Refused, "no socket can be made"};
    } catch (const EIdCouldNotBindSocket&) {
        return {FailureKind::Refused, "address and port already in use"};
    } catch (const std::exception& error) {
        // Nothing else is raised on the way to a server; its text, on one line.
        std::string text = error.what();
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        return {FailureKind::Reset, text};
    } catch (...) {
        return {FailureKind::Reset, "failure"};
    }
}

}  // namespace

LookupFailure WhoisFailure(const std::exception_ptr& failure, const WhoisServer& server,
                           const LookupSettings& settings, std::size_t received) {
    try {
        std::rethrow_exception(failure);
    } catch (const ProxyError& error) {
        // A proxy that cannot be reached says why alone: "proxy HOST:PORT: connection refused".
        std::string detail = error.What();
        if (error.Cause()) {
            const std::string cause = MeaningOf(error.Cause(), settings, 0).detail;
            detail = detail == "cannot be reached" ? cause : detail + ": " + cause;
        }
        return {FailureKind::Proxy, "proxy " + error.Proxy(), std::move(detail)};
    } catch (...) {
    }
    Meaning meaning = MeaningOf(failure, settings, received);
    return {meaning.kind, FailureServer(server.host, server.port), std::move(meaning.detail)};
}

LookupFailure TimeLimitFailure(const WhoisServer& server) {
    return {FailureKind::Limit, FailureServer(server.host, server.port), "the time limit of the lookup was reached"};
}
