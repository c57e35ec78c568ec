#include "FullBacklogListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// The connections waiting in a listener's queue, as the system counts them.
unsigned QueuedConnections(int listenFd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return info.tcpi_unacked;
}

}  // namespace

// A backlog of 0 holds one connection; the filler takes that place.
FullBacklogListener::FullBacklogListener(std::uint32_t address, int port)
    : listener_("full backlog listener", LoopbackListener::Ipv4(address, port), {.backlog = 0}) {
    Fill();
}

FullBacklogListener::FullBacklogListener(const in6_addr& address, int port)
    : listener_("full backlog listener", LoopbackListener::Ipv6(address, port), {.backlog = 0}) {
    Fill();
}

void FullBacklogListener::Fill() {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    auto* address = reinterpret_cast<sockaddr*>(&local);
    ::getsockname(listener_.Fd(), address, &length);
    fillerFd_ = ::socket(local.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fillerFd_ < 0 || ::connect(fillerFd_, address, length) != 0) {
        if (fillerFd_ >= 0) ::close(fillerFd_);
        throw std::runtime_error("full backlog listener: cannot fill the queue");
    }
    // The listener's side of the handshake may end just after the filler's connect returns.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (QueuedConnections(listener_.Fd()) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

FullBacklogListener::~FullBacklogListener() { ::close(fillerFd_); }
