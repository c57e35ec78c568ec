#pragma once

#include <netinet/in.h>
#include <poll.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// The listener that every loopback test server is built on: a socket bound to a loopback address
// and listening (port 0: the system chooses), and, once started, a thread of its own that a stop
// reaches in every wait. Destroying it stops the thread, waits for it and closes the socket, so a
// server declares it after the members its thread uses.
class LoopbackListener {
public:
    // Where to listen: an IPv4 address (host byte order) or an IPv6 one (IPv6 only), and a port.
    struct Address {
        int family = AF_INET;
        std::uint32_t ipv4 = INADDR_LOOPBACK;
        in6_addr ipv6 = IN6ADDR_LOOPBACK_INIT;
        int port = 0;
    };
    static Address Ipv4(std::uint32_t address = INADDR_LOOPBACK, int port = 0);
    static Address Ipv6(const in6_addr& address = in6addr_loopback, int port = 0);
    // 127.0.0.1 (AF_INET) or ::1 (AF_INET6).
    static Address Loopback(int family, int port = 0);

    struct Options {
        int backlog = 16;
        bool nonBlocking = false;  // the listener and so the sockets it accepts, for a poll loop
        bool timestamps = false;   // SO_TIMESTAMPNS from before the first connection on
    };

    // Listens at once; throws std::runtime_error("<owner>: cannot listen") when it cannot.
    LoopbackListener(const std::string& owner, const Address& address, Options options);
    LoopbackListener(const std::string& owner, const Address& address);
    ~LoopbackListener();

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Fd() const { return fd_; }
    int Port() const { return port_; }

    // Starts the thread, which accepts one connection after another and hands each to handle,
    // which closes it; it ends when the listener is stopped.
    void AcceptEach(std::function<void(int fd)> handle);
    // Starts the thread with a loop of a server's own, which polls StopFd() beside its sockets
    // and returns when that is readable.
    void Run(std::function<void()> loop);
    // Tells the thread to stop and waits for it; destroying the listener does the same.
    void Stop();

    // The read end of the stop, once the thread is started: readable once Stop has begun.
    int StopFd() const { return stopPipe_[0]; }
    // True when fd (none when negative) has one of the events; false when the listener is told
    // to stop first or timeoutMs (-1: no limit) passes.
    bool WaitStopOr(int fd, short events, int timeoutMs) const;

private:
    int fd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};
