#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

LoopbackListener::Address LoopbackListener::Ipv4(std::uint32_t address, int port) {
    Address where;
    where.ipv4 = address;
    where.port = port;
    return where;
}

LoopbackListener::Address LoopbackListener::Ipv6(const in6_addr& address, int port) {
    Address where;
    where.family = AF_INET6;
    where.ipv6 = address;
    where.port = port;
    return where;
}

LoopbackListener::Address LoopbackListener::Loopback(int family, int port) {
    return family == AF_INET6 ? Ipv6(in6addr_loopback, port) : Ipv4(INADDR_LOOPBACK, port);
}

LoopbackListener::LoopbackListener(const std::string& owner, const Address& where, Options options) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (where.family == AF_INET6) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_addr = where.ipv6;
        ipv6.sin6_port = htons(static_cast<std::uint16_t>(where.port));
        length = sizeof ipv6;
    } else {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
        ipv4.sin_family = AF_INET;
        ipv4.sin_addr.s_addr = htonl(where.ipv4);
        ipv4.sin_port = htons(static_cast<std::uint16_t>(where.port));
        length = sizeof ipv4;
    }
    fd_ = ::socket(where.family, SOCK_STREAM | SOCK_CLOEXEC | (options.nonBlocking ? SOCK_NONBLOCK : 0), 0);
    const int on = 1;
    if (fd_ >= 0 && where.family == AF_INET6) ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    // Time stamps on from the listener on, so that a query that comes before its accept has one.
    if (fd_ >= 0 && options.timestamps) ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (fd_ < 0 || ::bind(fd_, generic, length) != 0 || ::listen(fd_, options.backlog) != 0 ||
        ::getsockname(fd_, generic, &length) != 0) {
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error(owner + ": cannot listen");
    }
    port_ = where.family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
}

LoopbackListener::LoopbackListener(const std::string& owner, const Address& address)
    : LoopbackListener(owner, address, Options{}) {}

LoopbackListener::~LoopbackListener() {
    Stop();
    ::close(fd_);
    for (int end : stopPipe_)
        if (end >= 0) ::close(end);
}

void LoopbackListener::Run(std::function<void()> loop) {
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("loopback listener: no pipe");
    thread_ = std::thread(std::move(loop));
}

void LoopbackListener::AcceptEach(std::function<void(int fd)> handle) {
    Run([this, handle = std::move(handle)] {
        for (;;) {
            if (!WaitStopOr(fd_, POLLIN, -1)) return;
            int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) handle(fd);
        }
    });
}

void LoopbackListener::Stop() {
    if (!thread_.joinable()) return;
    char byte = 0;
    (void)!::write(stopPipe_[1], &byte, 1);
    thread_.join();
}

bool LoopbackListener::WaitStopOr(int fd, short events, int timeoutMs) const {
    for (;;) {
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {fd, events, 0}};
        int ready = ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (fds[0].revents & POLLIN)) return false;
        return fd >= 0 && fds[1].revents != 0;
    }
}
