#pragma once

#include <cstddef>
#include <string>

#include "LoopbackListener.h"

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

    int Port() const { return listener_.Port(); }
    std::size_t ReplyBytes() const { return replyBytes_; }

private:
    bool ReadQueryLine(int fd);
    void SendReply(int fd);

    std::string pattern_;
    std::size_t replyBytes_;
    LoopbackListener listener_;  // last: its thread ends before the members it uses
};
