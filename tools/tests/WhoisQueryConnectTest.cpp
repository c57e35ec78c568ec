/*
 * Runs the tool against the port of a FullBacklogListener with a 300 ms connect limit and expects
 * it to give up with status 1, no output and one note naming host, port and limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FullBacklogListener.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

TEST(WhoisQueryConnect, ConnectTimeoutEndsAWaitForAServerThatDoesNotAnswer) {
    FullBacklogListener backlog;
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = RunTool(WhoisQuery, {"-h", "127.0.0.1", "-p", std::to_string(backlog.Port()),
                                       "--connect-timeout", "300", "example.jp"});
    // Only a guard against the system's own two-minute wait; speed is for the benchmarks.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The limit of 300 ms is written as 0.3 s, and the port is named in the note.
    EXPECT_EQ(run.err, "tovrel-whois-query: 127.0.0.1 port " + std::to_string(backlog.Port()) +
                           ": no connection within 0.3 s\n");
}

}  // namespace
