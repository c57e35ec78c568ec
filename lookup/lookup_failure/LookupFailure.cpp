#include "LookupFailure.h"

std::string_view FailureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::Dns: return "dns";
    case FailureKind::Refused: return "refused";
    case FailureKind::Timeout: return "timeout";
    case FailureKind::Reset: return "reset";
    case FailureKind::Tls: return "tls";
    case FailureKind::Http: return "http";
    case FailureKind::Proxy: return "proxy";
    case FailureKind::Limit: return "limit";
    case FailureKind::Input: break;
    }
    return "input";
}

std::string LookupFailure::Text() const { return server.empty() ? detail : server + ": " + detail; }

std::string FailureServer(const std::string& host, int port) {
    return port == 43 ? host : host + " port " + std::to_string(port);
}

std::string GroupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string SecondsText(int milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const int rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(rest);
        fraction.insert(0, 3 - fraction.size(), '0');
        while (fraction.ends_with('0')) fraction.pop_back();
        text += "." + fraction;
    }
    return text + " s";
}
