#include "EndlessServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

EndlessServer::EndlessServer(std::string piece, int pauseMs)
    : piece_(std::move(piece)), pauseMs_(pauseMs),
      listener_("endless server", LoopbackListener::Ipv4()) {
    listener_.AcceptEach([this](int fd) { Serve(fd); });
}

EndlessServer::~EndlessServer() = default;

bool EndlessServer::WaitForEnded(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return ended_ >= count; });
}

void EndlessServer::Serve(int fd) {
    Stream(fd);
    ::close(fd);
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
}

void EndlessServer::Stream(int fd) {
    // The query line is read as it comes and not kept.
    char byte = 0;
    while (WaitStopOr(fd, POLLIN, -1) && ::recv(fd, &byte, 1, 0) == 1 && byte != '\n') {
    }
    for (;;) {
        std::size_t sent = 0;
        while (sent < piece_.size()) {
            if (!WaitStopOr(fd, POLLOUT, -1)) return;
            ssize_t n = ::send(fd, piece_.data() + sent, piece_.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the client is gone
            sent += static_cast<std::size_t>(n);
        }
        // A pause ends early when the client closes: its close shows as readable.
        if (pauseMs_ > 0 && WaitStopOr(fd, POLLIN, pauseMs_)) {
            char drain[256];
            if (::recv(fd, drain, sizeof drain, MSG_DONTWAIT) <= 0) return;
        }
    }
}
