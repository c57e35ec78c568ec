#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "IdExceptions.h"
#include "IdWhois.h"
#include "LoopbackServer.h"

// Points the component at a loopback server, with a short wait so that time-outs come quickly.
inline void Aim(TIdWhois& whois, const LoopbackServer& server, int readTimeoutMs = 300) {
    whois.SetHost("127.0.0.1");
    whois.SetPort(server.Port());
    whois.SetReadTimeout(readTimeoutMs);
}

// The message of the exception of type E that the query raises; the component must be closed
// afterwards. Another exception type escapes and fails the test.
template <class E>
std::string QueryFailure(TIdWhois& whois, const std::string& text = "example.com") {
    try {
        whois.Query(text);
        ADD_FAILURE() << "the query raised nothing";
    } catch (const E& error) {
        EXPECT_FALSE(whois.Connected());
        return error.Message();
    }
    return {};
}

// A loopback port on which nothing listens: bound by the system, then given up.
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Bytes of every value in a fixed pseudo-random order.
inline std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

inline const std::string ConnectionRefused = "Socket Error # 10061\r\nConnection refused.";
inline const std::string ConnectionReset = "Socket Error # 10054\r\nConnection reset by peer.";
inline const std::string ConnectionTimedOut = "Socket Error # 10060\r\nConnection timed out.";
