#include "ReplyServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

ReplyServer::ReplyServer(std::string pattern, std::size_t replyBytes)
    : pattern_(std::move(pattern)), replyBytes_(replyBytes),
      listener_("the reply server on 127.0.0.1", LoopbackListener::Ipv4(), {.backlog = 8}) {
    if (pattern_.empty()) throw std::invalid_argument("the reply pattern is empty");
    listener_.AcceptEach([this](int fd) {
        if (ReadQueryLine(fd)) SendReply(fd);
        close(fd);
    });
}

ReplyServer::~ReplyServer() = default;

bool ReplyServer::ReadQueryLine(int fd) {
    char byte;
    for (;;) {
        if (!listener_.WaitStopOr(fd, POLLIN, -1)) return false;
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
