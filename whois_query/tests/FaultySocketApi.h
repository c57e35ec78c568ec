#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "SocketApi.h"

// The real socket calls, each logged in order; one chosen call can be made to fail instead of
// reaching the system. Tests derive from it to make one call misbehave in a richer way.
class FaultySocketApi : public SocketApi {
public:
    enum class Call { Socket, Bind, Connect, Send, Recv, Poll, GetSockOpt, Shutdown, Close,
                      GetAddrInfo, Fcntl };

    // The occurrence-th call (1 is the first) of this kind fails with errno set to error, or,
    // with error 0, returns 0 (a send that takes no byte).
    struct Fault {
        Call call;
        int occurrence;
        int error;
    };

    static const char* Name(Call call) {
        static constexpr const char* names[] = {"socket", "bind", "connect", "send", "recv",
                                                 "poll", "getsockopt", "shutdown", "close",
                                                 "getaddrinfo", "fcntl"};
        return names[static_cast<int>(call)];
    }

    FaultySocketApi() = default;
    explicit FaultySocketApi(Fault fault) : fault_(fault) {}

    const std::vector<Call>& Calls() const { return calls_; }
    bool FaultHit() const { return faultHit_; }

    int Socket(int domain, int type, int protocol) override {
        if (auto result = Injected(Call::Socket)) return *result;
        return SocketApi::Socket(domain, type, protocol);
    }
    int Bind(int fd, const sockaddr* address, socklen_t length) override {
        if (auto result = Injected(Call::Bind)) return *result;
        return SocketApi::Bind(fd, address, length);
    }
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        if (auto result = Injected(Call::Connect)) return *result;
        return SocketApi::Connect(fd, address, length);
    }
    ssize_t Send(int fd, const void* data, size_t size, int flags) override {
        if (auto result = Injected(Call::Send)) return *result;
        return SocketApi::Send(fd, data, size, flags);
    }
    ssize_t Recv(int fd, void* buffer, size_t size, int flags) override {
        if (auto result = Injected(Call::Recv)) return *result;
        return SocketApi::Recv(fd, buffer, size, flags);
    }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        if (auto result = Injected(Call::Poll)) return *result;
        return SocketApi::Poll(fds, count, timeoutMs);
    }
    int GetSockOpt(int fd, int level, int name, void* value, socklen_t* length) override {
        if (auto result = Injected(Call::GetSockOpt)) return *result;
        return SocketApi::GetSockOpt(fd, level, name, value, length);
    }
    int Fcntl(int fd, int command, int argument) override {
        if (auto result = Injected(Call::Fcntl)) return *result;
        return SocketApi::Fcntl(fd, command, argument);
    }
    int Shutdown(int fd, int how) override {
        if (auto result = Injected(Call::Shutdown)) return *result;
        return SocketApi::Shutdown(fd, how);
    }
    int Close(int fd) override {
        if (auto result = Injected(Call::Close)) return *result;
        return SocketApi::Close(fd);
    }
    int GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                    addrinfo** result) override {
        Log(Call::GetAddrInfo);
        return SocketApi::GetAddrInfo(node, service, hints, result);
    }

    int CountOf(Call call) const {
        int count = 0;
        for (Call logged : calls_) count += logged == call;
        return count;
    }

protected:
    void Log(Call call) { calls_.push_back(call); }

    // Logs the call; the injected result when the fault is due, else nothing.
    std::optional<int> Injected(Call call) {
        Log(call);
        if (!Matches(call)) return std::nullopt;
        if (fault_->error == 0) return 0;
        errno = fault_->error;
        return -1;
    }

private:
    bool Matches(Call call) {
        if (!fault_ || fault_->call != call || CountOf(call) != fault_->occurrence) return false;
        faultHit_ = true;
        return true;
    }

    std::optional<Fault> fault_;
    std::vector<Call> calls_;
    bool faultHit_ = false;
};
