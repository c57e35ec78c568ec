#pragma once

#include <string>

#include "SocketApi.h"

// A blocking IPv4 TCP client: connect, send one line, read until the server closes, disconnect.
// Every failure is raised as one of the exceptions in IdExceptions.h.
class TIdTCPClient {
public:
    explicit TIdTCPClient(SocketApi& api = SystemSocketApi());
    ~TIdTCPClient();

    TIdTCPClient(const TIdTCPClient&) = delete;
    TIdTCPClient& operator=(const TIdTCPClient&) = delete;

    const std::string& Host() const { return host_; }
    void SetHost(std::string host) { host_ = std::move(host); }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    // Longest wait for the next data or the close, in milliseconds; 0 waits without limit.
    int ReadTimeout() const { return readTimeout_; }
    void SetReadTimeout(int milliseconds) { readTimeout_ = milliseconds; }

    bool Connected() const { return fd_ >= 0; }

    void Connect();
    // Sends text followed by CR LF.
    void WriteLn(const std::string& text);
    // Every byte the server sends until it closes the connection.
    std::string ReadUntilClose();
    // Closes the connection if one is open; never fails.
    void Disconnect() noexcept;

    static constexpr std::size_t RecvBufferSize = 32768;

private:
    SocketApi& api_;
    std::string host_;
    int port_ = 0;
    int readTimeout_ = 0;
    int fd_ = -1;
};
