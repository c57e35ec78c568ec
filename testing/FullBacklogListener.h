#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "LoopbackListener.h"

// A listener on a loopback address whose queue of waiting connections is full and never
// drained: the system drops the SYN of every further connection, so a connect to it waits as
// one to a host that drops packets does, without leaving this machine.
class FullBacklogListener {
public:
    // address in host byte order; port 0 lets the system choose one. The same port may be
    // bound on another loopback address beside a server that answers.
    explicit FullBacklogListener(std::uint32_t address = 0x7F000001u, int port = 0);
    // The same on an IPv6 address (IPv6 only), such as ::1.
    explicit FullBacklogListener(const in6_addr& address, int port = 0);
    ~FullBacklogListener();

    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    int Port() const { return listener_.Port(); }

private:
    void Fill();

    LoopbackListener listener_;
    int fillerFd_ = -1;
};
