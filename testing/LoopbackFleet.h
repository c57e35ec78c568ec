#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackListener.h"

// Several WHOIS servers for tests and benchmarks of many lookups: server i listens on 127.0.0.(2+i),
// all on one port chosen by the system, and serves every connection at once (one thread, poll),
// so that it can tell when a client holds two connections to one server. Each connection's query
// line is read, then after the server's delay its reply is sent and the connection closed.
class LoopbackFleet {
public:
    using Clock = std::chrono::steady_clock;

    // The reply to the query of a server's connection (its index among that server's, from 0),
    // and how long after the query it is sent (the fleet's delay when not given).
    struct Reply {
        std::string text;
        std::optional<std::chrono::milliseconds> delay;
    };
    using Replier = std::function<Reply(std::size_t server, std::size_t connection,
                                        const std::string& query)>;

    // One server at least.
    LoopbackFleet(std::size_t servers, std::chrono::milliseconds delay, Replier replier);
    ~LoopbackFleet();

    LoopbackFleet(const LoopbackFleet&) = delete;
    LoopbackFleet& operator=(const LoopbackFleet&) = delete;

    int Port() const { return listeners_.front()->Port(); }
    static std::string Address(std::size_t server) { return "127.0.0." + std::to_string(2 + server); }

    struct Tally {
        std::size_t connections = 0;
        std::size_t overlaps = 0;                 // connections accepted while another was open
        std::vector<Clock::time_point> accepted;  // when each connection was accepted
        // When the first bytes of each query reached the server's kernel (its receive time stamp,
        // free of this server's own scheduling), on the system clock.
        std::vector<std::chrono::nanoseconds> queried;
        std::vector<std::string> queries;
    };
    Tally TallyOf(std::size_t server);
    // Waits up to timeoutMs until the servers have read count query lines between them.
    bool WaitForQueries(std::size_t count, int timeoutMs = 10000);
    // Waits up to timeoutMs until the servers have served count connections between them.
    bool WaitForServed(std::size_t count, int timeoutMs = 10000);

private:
    struct Connection {
        int fd;
        std::size_t server;
        std::size_t index;
        std::string query;
        bool answering = false;
        Clock::time_point replyAt;
        std::string reply;
    };

    void Serve();
    void Close(Connection& connection);

    std::chrono::milliseconds delay_;
    Replier replier_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Tally> tallies_;
    std::vector<std::size_t> open_;
    std::size_t served_ = 0;
    std::size_t queries_ = 0;
    // Server i's listener; the first one's thread serves them all.
    std::vector<std::unique_ptr<LoopbackListener>> listeners_;
};
