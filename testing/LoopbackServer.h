#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackListener.h"

// A scripted TCP server on 127.0.0.1 with a port chosen by the system, for tests. Each accepted
// connection first reads the query line (up to and including CR LF, or until the client closes),
// then plays the script; connections are served one after another until the server is destroyed.
class LoopbackServer {
public:
    struct Step {
        enum Kind { Send, Pause, Close, Reset, StayOpen } kind;
        std::string bytes;   // Send
        int milliseconds = 0;  // Pause
    };

    static Step Send(std::string bytes) { return {Step::Send, std::move(bytes), 0}; }
    static Step Pause(int ms) { return {Step::Pause, {}, ms}; }
    // Shut down for sending and close: the client reads the end of the reply.
    static Step Close() { return {Step::Close, {}, 0}; }
    // Close with SO_LINGER 0: the client meets a reset.
    static Step Reset() { return {Step::Reset, {}, 0}; }
    // Keep the connection until the client closes it (or the server stops).
    static Step StayOpen() { return {Step::StayOpen, {}, 0}; }

    // A script that does not end in Close, Reset or StayOpen closes gracefully at its end.
    explicit LoopbackServer(std::vector<Step> script);
    // The same on ::1 (family AF_INET6, IPv6 only) or 127.0.0.1 (AF_INET), on port (0: the
    // system chooses), so that a server may share its port with a listener of the other family.
    LoopbackServer(std::vector<Step> script, int family, int port = 0);
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return listener_.Port(); }

    // Replaces the script for connections accepted from now on.
    void SetScript(std::vector<Step> script);

    // The query line of the connection with this index (0 is the first), waiting for it up to
    // timeoutMs; empty when no such connection came.
    std::string WaitForQuery(std::size_t index, int timeoutMs = 5000);
    // Number of connections fully served so far.
    std::size_t ServedConnections();
    // Waits up to timeoutMs until at least count connections are fully served (their sockets
    // closed on the server's side); true when they are.
    bool WaitForServed(std::size_t count, int timeoutMs = 5000);

private:
    void Serve(int fd);
    void Handle(int fd, const std::vector<Step>& script);
    bool WaitStopOr(int fd, short events, int timeoutMs) { return listener_.WaitStopOr(fd, events, timeoutMs); }

    std::mutex mutex_;
    std::condition_variable changed_;
    // Shared with the connection being served, so that a large reply is never copied.
    std::shared_ptr<const std::vector<Step>> script_;
    std::vector<std::string> queries_;
    std::size_t served_ = 0;
    LoopbackListener listener_;  // last: its thread ends before the members it uses
};
