#include "FullBacklogListener.h"

#include <arpa/inet.h>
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

FullBacklogListener::FullBacklogListener(std::uint32_t address, int port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof local;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog of 0 holds one connection; the filler takes that place.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
        ::listen(listenFd_, 0) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error("full backlog listener: cannot listen");
    }
    port_ = ntohs(local.sin_port);

    fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fillerFd_ < 0 || ::connect(fillerFd_, reinterpret_cast<sockaddr*>(&local), length) != 0) {
        if (fillerFd_ >= 0) ::close(fillerFd_);
        ::close(listenFd_);
        throw std::runtime_error("full backlog listener: cannot fill the queue");
    }
    // The listener's side of the handshake may end just after the filler's connect returns.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (QueuedConnections(listenFd_) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

FullBacklogListener::~FullBacklogListener() {
    ::close(fillerFd_);
    ::close(listenFd_);
}
