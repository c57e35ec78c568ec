#include "LoopbackFleet.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <stdexcept>

LoopbackFleet::LoopbackFleet(std::size_t servers, std::chrono::milliseconds delay, Replier replier)
    : delay_(delay), replier_(std::move(replier)), tallies_(servers), open_(servers) {
    if (servers == 0) throw std::invalid_argument("loopback fleet: no servers");
    // The first server's port is the system's choice; the others take the same port at their
    // own addresses, and the whole set is tried again should one of them be taken.
    const LoopbackListener::Options options{.backlog = 256, .nonBlocking = true, .timestamps = true};
    auto listen = [&](std::size_t server, int port) {
        const auto address = static_cast<std::uint32_t>(INADDR_LOOPBACK + 1 + server);
        listeners_.push_back(std::make_unique<LoopbackListener>(
            "loopback fleet", LoopbackListener::Ipv4(address, port), options));
    };
    for (int attempt = 0; attempt < 20 && listeners_.size() < servers; ++attempt) {
        listeners_.clear();
        try {
            listen(0, 0);
            for (std::size_t i = 1; i < servers; ++i) listen(i, listeners_.front()->Port());
        } catch (const std::runtime_error&) {
        }
    }
    if (listeners_.size() < servers) throw std::runtime_error("loopback fleet: cannot listen");
    listeners_.front()->Run([this] { Serve(); });
}

LoopbackFleet::~LoopbackFleet() { listeners_.front()->Stop(); }

LoopbackFleet::Tally LoopbackFleet::TallyOf(std::size_t server) {
    std::lock_guard lock(mutex_);
    return tallies_.at(server);
}

bool LoopbackFleet::WaitForQueries(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return queries_ >= count; });
}

bool LoopbackFleet::WaitForServed(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return served_ >= count; });
}

void LoopbackFleet::Close(Connection& connection) {
    ::close(connection.fd);
    connection.fd = -1;
    {
        std::lock_guard lock(mutex_);
        --open_[connection.server];
        ++served_;
    }
    changed_.notify_all();
}

void LoopbackFleet::Serve() {
    std::list<Connection> connections;
    for (;;) {
        std::vector<pollfd> fds = {{listeners_.front()->StopFd(), POLLIN, 0}};
        for (const auto& listener : listeners_) fds.push_back({listener->Fd(), POLLIN, 0});
        for (const Connection& c : connections) fds.push_back({c.fd, c.answering ? short(0) : short(POLLIN), 0});
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const Connection& c : connections)
            if (c.answering) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(c.replyAt - now).count();
                timeout = timeout < 0 ? std::max<int>(0, left) : std::min<int>(timeout, std::max<int>(0, left));
            }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            for (Connection& c : connections) ::close(c.fd);
            return;
        }
        // Connections accepted below were not polled: they are read from the next round on.
        const std::size_t polled = connections.size();
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (!(fds[1 + i].revents & POLLIN)) continue;
            for (;;) {
                int fd = ::accept4(listeners_[i]->Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) break;
                const int on = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                std::lock_guard lock(mutex_);
                Tally& tally = tallies_[i];
                if (open_[i] > 0) ++tally.overlaps;
                ++open_[i];
                tally.accepted.push_back(Clock::now());
                connections.push_back({fd, i, tally.connections++, {}, false, {}, {}});
            }
        }
        std::size_t k = 0;
        for (auto it = connections.begin(); it != connections.end(); ++k) {
            Connection& c = *it;
            const short events = k < polled ? fds[1 + listeners_.size() + k].revents : short(0);
            if (!c.answering && (events & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[512];
                char control[CMSG_SPACE(sizeof(timespec))];
                iovec part{buffer, sizeof buffer};
                msghdr message{};
                message.msg_iov = &part;
                message.msg_iovlen = 1;
                message.msg_control = control;
                message.msg_controllen = sizeof control;
                const ssize_t n = ::recvmsg(c.fd, &message, 0);
                if (n > 0 && c.query.empty()) {
                    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                         header = CMSG_NXTHDR(&message, header)) {
                        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_TIMESTAMPNS) continue;
                        timespec stamp{};
                        std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                        std::lock_guard lock(mutex_);
                        tallies_[c.server].queried.push_back(std::chrono::seconds(stamp.tv_sec) +
                                                             std::chrono::nanoseconds(stamp.tv_nsec));
                    }
                }
                if (n > 0) c.query.append(buffer, static_cast<std::size_t>(n));
                if (n == 0 || c.query.find("\r\n") != std::string::npos) {
                    c.answering = true;
                    Reply reply = replier_(c.server, c.index, c.query);
                    c.replyAt = Clock::now() + reply.delay.value_or(delay_);
                    c.reply = std::move(reply.text);
                    {
                        std::lock_guard lock(mutex_);
                        tallies_[c.server].queries.push_back(c.query);
                        ++queries_;
                    }
                    changed_.notify_all();
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    Close(c);
                }
            }
            if (c.fd >= 0 && c.answering && Clock::now() >= c.replyAt) {
                // Replies are small: the socket buffer takes them whole.
                (void)!::send(c.fd, c.reply.data(), c.reply.size(), MSG_NOSIGNAL);
                ::shutdown(c.fd, SHUT_WR);
                Close(c);
            }
            it = c.fd < 0 ? connections.erase(it) : std::next(it);
        }
    }
}
