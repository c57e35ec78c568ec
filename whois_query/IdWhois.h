#pragma once

#include <string>

#include "IdTCPClient.h"
#include "WhoisHosts.h"

inline constexpr int DefaultWhoisPort = 43;

// Asks a WHOIS server about one name and returns its whole reply, byte for byte.
class TIdWhois : public TIdTCPClient {
public:
    explicit TIdWhois(SocketApi& api = SystemSocketApi());

    // Connects, sends text and CR LF, reads until the server closes and disconnects.
    // Starts and ends with the connection closed, whether it returns or raises.
    std::string Query(const std::string& text);
};
