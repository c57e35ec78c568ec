#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FullBacklogListener.h"
#include "WhoisTestSupport.h"

namespace {

using Server = LoopbackServer;

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

long ResidentKiB() {
    long totalPages = 0;
    long residentPages = 0;
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    return residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A thousand queries of mixed outcomes leave no descriptor behind and no memory growing.
TEST(ResourceLeak, ThousandMixedQueriesLeaveNothingBehind) {
    const std::string answer = PseudoRandomBytes(3000);
    Server answering({Server::Send(answer)});
    Server resetting({Server::Send("partial"), Server::Reset()});
    Server closing({Server::Close()});
    Server silent({Server::StayOpen()});
    FullBacklogListener dropping;
    const int refusedPort = ClosedPort();

    struct Outcome {
        Server* server;  // none: the port below, where nothing answers
        int readTimeoutMs;
        bool fails;
        int connectTimeoutMs = 0;
        int port = 0;
    };
    const std::vector<Outcome> cycle = {
        {&answering, 2000, false},
        {nullptr, 2000, true, 0, refusedPort},
        {&resetting, 2000, true},
        {&answering, 2000, false, 2000},
        {&closing, 2000, false},
        {&silent, 20, true},
        {&answering, 2000, false},
        {nullptr, 2000, true, 0, refusedPort},
        {nullptr, 2000, true, 1, dropping.Port()},
        {&resetting, 2000, true, 2000},
        {&answering, 2000, false},
    };

    TIdWhois whois;
    whois.SetHost("127.0.0.1");
    std::map<Server*, std::size_t> connections;
    auto run = [&](int queries) {
        int unexpected = 0;
        for (int i = 0; i < queries; ++i) {
            const Outcome& outcome = cycle[static_cast<std::size_t>(i) % cycle.size()];
            whois.SetPort(outcome.server ? outcome.server->Port() : outcome.port);
            whois.SetReadTimeout(outcome.readTimeoutMs);
            whois.SetConnectTimeout(outcome.connectTimeoutMs);
            if (outcome.server) ++connections[outcome.server];
            try {
                const std::string reply = whois.Query("example.com");
                const std::string expected = outcome.server == &answering ? answer : "";
                unexpected += outcome.fails || reply != expected;
            } catch (const EIdException&) {
                unexpected += !outcome.fails;
            }
        }
        // The servers close their side of the last connections on their own time.
        for (auto [server, count] : connections) EXPECT_TRUE(server->WaitForServed(count));
        return unexpected;
    };

    ASSERT_EQ(run(50), 0);
    const std::size_t descriptorsBefore = OpenDescriptors();
    const long residentBefore = ResidentKiB();
    EXPECT_EQ(run(1000), 0);
    const std::size_t descriptorsAfter = OpenDescriptors();
    const long residentAfter = ResidentKiB();

    std::printf("1000 queries: descriptors %zu -> %zu, resident %ld KiB -> %ld KiB\n",
                descriptorsBefore, descriptorsAfter, residentBefore, residentAfter);
    EXPECT_EQ(descriptorsAfter, descriptorsBefore);
    EXPECT_LT(residentAfter - residentBefore, 8 * 1024);
}

}  // namespace
