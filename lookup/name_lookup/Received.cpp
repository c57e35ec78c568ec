#include "Received.h"

#include <utility>

#include "CharsetDecoding.h"
#include "ReplyByBytes.h"

Received WhoisReceived(std::string host, int port, std::string bytes,
                       const std::optional<std::string>& charset) {
    Received received;
    received.protocol = ServerContact::Protocol::Whois;
    received.decoded = DecodeReplyByBytes(bytes, host,
                                          charset ? std::optional<std::string_view>(*charset) : std::nullopt);
    received.host = std::move(host);
    received.port = port;
    received.bytes = std::move(bytes);
    return received;
}

Received RdapReceived(std::string url, std::string bytes, long httpStatus,
                      std::shared_ptr<const nlohmann::json> tree) {
    Received received;
    received.protocol = ServerContact::Protocol::Rdap;
    received.url = std::move(url);
    received.bytes = std::move(bytes);
    received.httpStatus = httpStatus;
    received.tree = std::move(tree);
    return received;
}

std::string Utf8Text(const Received& received) {
    if (received.decoded.isUtf8) return received.decoded.text;
    return DecodeToUtf8(received.decoded.text, "CP932");
}
