#include "IdWhois.h"

TIdWhois::TIdWhois(SocketApi& api) : TIdTCPClient(api) {
    SetHost(DefaultWhoisHost);
    SetPort(DefaultWhoisPort);
}

std::string TIdWhois::Query(const std::string& text) {
    Connect();
    // Every query ends with the connection closed, whether it returns or raises.
    struct DisconnectAtExit {
        TIdTCPClient& client;
        ~DisconnectAtExit() { client.Disconnect(); }
    } disconnect{*this};
    WriteLn(text);
    return ReadUntilClose();
}
