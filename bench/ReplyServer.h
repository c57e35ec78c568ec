#pragma once

#include <cstddef>
#include <string>
#include <thread>

// A WHOIS server on 127.0.0.1 (port chosen by the system) that gives every connection the same
// reply as fast as it can: it reads the query line, writes `pattern` over and over up to
// `replyBytes` bytes, and closes. Connections are served one after another on one thread, so the
// benchmarks measure the client, not the server.
class ReplyServer {
public:
    ReplyServer(std::string pattern, std::size_t replyBytes);
    ~ReplyServer();

    ReplyServer(const ReplyServer&) = delete;
    ReplyServer& operator=(const ReplyServer&) = delete;

    int Port() const { return port_; }
    std::size_t ReplyBytes() const { return replyBytes_; }

private:
    void Serve();
    bool ReadQueryLine(int fd);
    void SendReply(int fd);

    std::string pattern_;
    std::size_t replyBytes_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};
