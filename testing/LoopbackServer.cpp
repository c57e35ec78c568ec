#include "LoopbackServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

LoopbackServer::LoopbackServer(std::vector<Step> script)
    : LoopbackServer(std::move(script), AF_INET) {}

LoopbackServer::LoopbackServer(std::vector<Step> script, int family, int port)
    : script_(std::make_shared<const std::vector<Step>>(std::move(script))),
      listener_("loopback server", LoopbackListener::Loopback(family, port), {.backlog = 64}) {
    listener_.AcceptEach([this](int fd) { Serve(fd); });
}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::SetScript(std::vector<Step> script) {
    auto shared = std::make_shared<const std::vector<Step>>(std::move(script));
    std::lock_guard lock(mutex_);
    script_ = std::move(shared);
}

std::string LoopbackServer::WaitForQuery(std::size_t index, int timeoutMs) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return queries_.size() > index; });
    return index < queries_.size() ? queries_[index] : std::string();
}

std::size_t LoopbackServer::ServedConnections() {
    std::lock_guard lock(mutex_);
    return served_;
}

bool LoopbackServer::WaitForServed(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return served_ >= count; });
}

void LoopbackServer::Serve(int fd) {
    std::shared_ptr<const std::vector<Step>> script;
    {
        std::lock_guard lock(mutex_);
        script = script_;
    }
    Handle(fd, *script);
    std::lock_guard lock(mutex_);
    ++served_;
    changed_.notify_all();
}

void LoopbackServer::Handle(int fd, const std::vector<Step>& script) {
    std::string query;
    char buffer[4096];
    while (query.size() < 2 || query.compare(query.size() - 2, 2, "\r\n") != 0) {
        if (!WaitStopOr(fd, POLLIN, -1)) break;
        ssize_t got = ::recv(fd, buffer, 1, 0);
        if (got <= 0) break;
        query.append(buffer, static_cast<std::size_t>(got));
    }
    {
        std::lock_guard lock(mutex_);
        queries_.push_back(query);
        changed_.notify_all();
    }

    bool closed = false;
    for (const Step& step : script) {
        if (step.kind == Step::Send) {
            std::size_t sent = 0;
            while (sent < step.bytes.size()) {
                if (!WaitStopOr(fd, POLLOUT, -1)) break;
                ssize_t n = ::send(fd, step.bytes.data() + sent, step.bytes.size() - sent,
                                   MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
        } else if (step.kind == Step::Pause) {
            WaitStopOr(-1, 0, step.milliseconds);
        } else if (step.kind == Step::Reset) {
            linger noLinger{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
            closed = true;
            break;
        } else if (step.kind == Step::StayOpen) {
            while (WaitStopOr(fd, POLLIN, -1) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            break;
        } else {
            break;
        }
    }
    if (!closed) ::shutdown(fd, SHUT_WR);
    ::close(fd);
}
