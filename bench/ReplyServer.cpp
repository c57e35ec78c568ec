#include "ReplyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

ReplyServer::ReplyServer(std::string pattern, std::size_t replyBytes)
    : pattern_(std::move(pattern)), replyBytes_(replyBytes) {
    if (pattern_.empty()) throw std::invalid_argument("the reply pattern is empty");
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd_, 8) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("the reply server cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&ReplyServer::Serve, this);
}

ReplyServer::~ReplyServer() {
    char stop = 0;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

void ReplyServer::Serve() {
    for (;;) {
        pollfd waits[] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || waits[1].revents) return;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (ReadQueryLine(fd)) SendReply(fd);
        close(fd);
    }
}

bool ReplyServer::ReadQueryLine(int fd) {
    char byte;
    for (;;) {
        pollfd waits[] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || waits[1].revents) return false;
        if (recv(fd, &byte, 1, 0) != 1) return false;
        if (byte == '\n') return true;
    }
}

// Blocking sends: the client is in the same process and reads to the end, or closes, which makes
// the send fail.
void ReplyServer::SendReply(int fd) {
    std::size_t sent = 0;
    std::size_t offset = 0;
    while (sent < replyBytes_) {
        std::size_t chunk = std::min(pattern_.size() - offset, replyBytes_ - sent);
        ssize_t n = send(fd, pattern_.data() + offset, chunk, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
        offset = (offset + static_cast<std::size_t>(n)) % pattern_.size();
    }
    shutdown(fd, SHUT_WR);
}
