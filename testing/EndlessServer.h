#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "LoopbackListener.h"

// A TCP server on 127.0.0.1 (port chosen by the system) whose reply never ends: after the query
// line it sends piece after piece, pausing between them, until the client goes away or the
// server is destroyed. With no pause it floods; with one it trickles, each wait short enough to
// keep any read time-out from passing. Connections are served one after another.
class EndlessServer {
public:
    EndlessServer(std::string piece, int pauseMs);
    ~EndlessServer();

    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    int Port() const { return listener_.Port(); }
    // Waits up to timeoutMs until count connections have ended (the client closed them);
    // true when they have.
    bool WaitForEnded(std::size_t count, int timeoutMs = 5000);

private:
    void Serve(int fd);
    void Stream(int fd);
    bool WaitStopOr(int fd, short events, int timeoutMs) { return listener_.WaitStopOr(fd, events, timeoutMs); }

    std::string piece_;
    int pauseMs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t ended_ = 0;
    LoopbackListener listener_;  // last: its thread ends before the members it uses
};
