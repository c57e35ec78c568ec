#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackListener.h"

// A proxy on 127.0.0.1 (port chosen by the system) for tests: SOCKS5 (RFC 1928/1929) or HTTP
// CONNECT. It logs what each client asks and relays to the server asked, always on 127.0.0.1:
// a name is never resolved (every name stands for 127.0.0.1), so nothing leaves the machine.
// Connections are served one after another.
class TestProxy {
public:
    enum class Kind { Socks5, HttpConnect };

    struct Options {
        std::string user;       // SOCKS5: with a user, only user and password log in
        std::string password;
        int refuseWith = 0;     // SOCKS5: the reply code for every request (0 relays)
    };

    // What one client asked.
    struct Request {
        std::string target;    // SOCKS5: "name host" or "address 1.2.3.4" (IPv6 in full
                               // text form); HTTP: the CONNECT line's authority
        int port = 0;
        std::string user;      // SOCKS5 login; HTTP: the Proxy-Authorization value
        std::string password;
    };

    explicit TestProxy(Kind kind);
    TestProxy(Kind kind, Options options);
    ~TestProxy();

    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    int Port() const { return listener_.Port(); }
    // The requests of the connections served so far, and of those still running that got one.
    std::vector<Request> Requests();
    // Waits up to timeoutMs until count requests have come; true when they have.
    bool WaitForRequests(std::size_t count, int timeoutMs = 5000);

private:
    void Serve(int fd);
    void Handle(int fd);
    bool Socks5(int fd, Request& request);
    bool HttpConnect(int fd, Request& request);
    bool ReadExactly(int fd, char* data, std::size_t size);
    void Relay(int client, int server);
    void Log(Request request);

    Kind kind_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
    LoopbackListener listener_;  // last: its thread ends before the members it uses
};
