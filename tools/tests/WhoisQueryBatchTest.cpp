#include <signal.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "FleetNames.h"
#include "LoopbackFleet.h"
#include "ToolRunner.h"

namespace {

using namespace std::chrono_literals;

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// Each server answers with its number and the name asked, so that any mix-up shows, then the
// name's record in the registries' layouts.
std::string EchoText(std::size_t server, const std::string& name) {
    return "server " + std::to_string(server) + ": " + name + "\n" + FleetRecord(name);
}

LoopbackFleet::Reply Echo(std::size_t server, std::size_t, const std::string& query) {
    return {EchoText(server, query.substr(0, query.find('\r'))), {}};
}

class WhoisQueryBatch : public ::testing::Test {
protected:
    static constexpr std::size_t Servers = 3;

    // A table server's name must never reach the system's resolver: stop here unless the loopback
    // resolver is loaded into the tool (it starts the names file).
    void SetUp() override {
        std::remove(namesFile.c_str());
        RunTool(WhoisQuery, {"--help"}, {}, Environment());
        ASSERT_TRUE(std::ifstream(namesFile).is_open()) << "the loopback resolver is not in place";
    }
    ~WhoisQueryBatch() override { std::remove(namesFile.c_str()); }

    std::vector<std::string> Environment() const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {"LC_ALL=C.UTF-8", std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH,
                "TOVREL_RESOLVED_NAMES=" + namesFile, fleetNames.environment,
                std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                    ":verify_asan_link_order=0"};
    }

    // The name number k at fleet server s: "k-fleet.TLD".
    std::string Name(std::size_t s, int k) const {
        return std::to_string(k) + "-" + fleetNames.domains.at(s);
    }

    std::vector<std::string> Arguments(const LoopbackFleet& fleet, std::vector<std::string> more) const {
        std::vector<std::string> arguments = {"-p", std::to_string(fleet.Port()), "-t", "10000",
                                              "--no-rdap", "--output", "raw"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    static std::string Section(const std::string& name, const std::string& body) {
        return "==> " + name + " <==\n" + body;
    }

    const std::string namesFile =
        ::testing::TempDir() + "batch-resolved-names-" + std::to_string(::getpid()) + ".txt";
    const FleetNames fleetNames = ChooseFleetNames(Servers + 1);
};

const std::regex Summary("tovrel-whois-query: (\\d+) names? in [0-9.]+ s: ([^\\n]*)\\n");

TEST_F(WhoisQueryBatch, OutputKeepsInputOrderAndNoServerHasTwoConnectionsAtOnce) {
    // The first server is the slowest, so later names finish first.
    LoopbackFleet fleet(Servers, 0ms, [](std::size_t server, std::size_t c, const std::string& q) {
        LoopbackFleet::Reply reply = Echo(server, c, q);
        reply.delay = std::chrono::milliseconds(40 * (Servers - 1 - server));
        return reply;
    });
    std::vector<std::string> names;
    std::string expected;
    for (int k = 0; k < 4; ++k)
        for (std::size_t s = 0; s < Servers; ++s) {
            names.push_back(Name(s, k));
            expected += (expected.empty() ? "" : "\n") +
                        Section(names.back(), EchoText(s, names.back()));
        }
    std::vector<std::string> arguments = Arguments(fleet, {"--jobs", "8", "--pace", "0"});
    arguments.insert(arguments.end(), names.begin(), names.end());
    ToolRun run = RunTool(WhoisQuery, arguments, {}, Environment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    std::smatch match;
    EXPECT_TRUE(std::regex_match(run.err, match, Summary)) << run.err;
    EXPECT_EQ(match[1], "12");
    EXPECT_EQ(match[2], "12 registered");
    for (std::size_t s = 0; s < Servers; ++s) {
        const LoopbackFleet::Tally tally = fleet.TallyOf(s);
        EXPECT_EQ(tally.connections, 4u);
        EXPECT_EQ(tally.overlaps, 0u) << "server " << s;
    }
}

TEST_F(WhoisQueryBatch, TheStartsOfTwoQueriesToOneServerAreAtLeastThePaceApart) {
    LoopbackFleet fleet(1, 0ms, Echo);
    ToolRun run = RunTool(WhoisQuery,
                          Arguments(fleet, {"--jobs", "4", "--pace", "0.2", Name(0, 1), Name(0, 2), Name(0, 3)}),
                          {}, Environment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const LoopbackFleet::Tally tally = fleet.TallyOf(0);
    ASSERT_EQ(tally.queried.size(), 3u);
    for (std::size_t i = 1; i < tally.queried.size(); ++i)
        EXPECT_GE(tally.queried[i] - tally.queried[i - 1], 200ms) << "query " << i;
}

TEST_F(WhoisQueryBatch, ARefusingServerFailsItsNameAndTheRunGoesOn) {
    LoopbackFleet fleet(Servers, 0ms, Echo);
    // The last fleet name's server has no listener at its address.
    const std::string refused = Name(Servers, 1);
    ToolRun run = RunTool(WhoisQuery,
                          Arguments(fleet, {"--pace", "0", Name(0, 1), refused, Name(1, 1)}), {},
                          Environment());
    EXPECT_EQ(run.exitCode, 1);
    // The failure's message, as one name's would be, is that name's output.
    EXPECT_EQ(run.out, Section(Name(0, 1), EchoText(0, Name(0, 1))) + "\n" +
                           Section(refused, "tovrel-whois-query: " + fleetNames.hosts.at(Servers) + " port " +
                                                std::to_string(fleet.Port()) + ": connection refused\n") +
                           "\n" +
                           Section(Name(1, 1), EchoText(1, Name(1, 1))));
    std::smatch match;
    EXPECT_TRUE(std::regex_match(run.err, match, Summary)) << run.err;
    EXPECT_EQ(match[2], "2 registered, 1 unknown");
}

TEST_F(WhoisQueryBatch, ABatchFileSkipsCommentsAndBlankLinesAndReportsABadLine) {
    LoopbackFleet fleet(1, 0ms, Echo);
    const std::string input = "# renewals\n\n  " + Name(0, 1) + " \t\nbad\x1b[2Jname\n\t" +
                              Name(0, 2) + "\r\n";
    ToolRun run = RunTool(WhoisQuery, Arguments(fleet, {"--pace", "0", "--batch", "-"}), input,
                          Environment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, Section(Name(0, 1), EchoText(0, Name(0, 1))) + "\n" +
                           Section(Name(0, 2), EchoText(0, Name(0, 2))));
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "tovrel-whois-query: standard input 4: a control character in the name; skipped\n");
    EXPECT_NE(run.err.find(": 2 registered; 1 bad line\n"), std::string::npos) << run.err;
    EXPECT_EQ(fleet.TallyOf(0).connections, 2u);
}

TEST_F(WhoisQueryBatch, ProgressIsShownOnATerminalAndErasedButNeverInAPipe) {
    LoopbackFleet fleet(1, 0ms, Echo);
    const std::vector<std::string> arguments =
        Arguments(fleet, {"--pace", "0", Name(0, 1), Name(0, 2)});
    ToolRunOptions onTerminal;
    onTerminal.errorsOnTerminal = true;
    ToolRun terminal = RunToolWith(WhoisQuery, arguments, {}, Environment(), onTerminal);
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    EXPECT_NE(terminal.err.find("\r2/2 names, "), std::string::npos) << terminal.err;
    // Erased before the summary, which stays.
    const std::size_t erased = terminal.err.rfind("\r\x1b[K");
    ASSERT_NE(erased, std::string::npos);
    EXPECT_TRUE(std::regex_match(terminal.err.substr(erased + 4), Summary)) << terminal.err;

    ToolRun pipe = RunTool(WhoisQuery, arguments, {}, Environment());
    EXPECT_EQ(pipe.out, terminal.out);
    EXPECT_TRUE(std::regex_match(pipe.err, Summary)) << pipe.err;
}

TEST_F(WhoisQueryBatch, AnInterruptEndsTheRunAtOnceWithWholeAnswersOnly) {
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        // The second name's server holds its answer far longer than the run may take to stop.
        LoopbackFleet fleet(1, 0ms, [](std::size_t s, std::size_t connection, const std::string& q) {
            LoopbackFleet::Reply reply = Echo(s, connection, q);
            if (connection == 1) reply.delay = 60s;
            return reply;
        });
        ToolRunOptions options;
        options.whileRunning = [&](int pid) {
            fleet.WaitForQueries(2);
            ::kill(pid, c.signal);
        };
        ToolRun run = RunToolWith(
            WhoisQuery, Arguments(fleet, {"--jobs", "1", "--pace", "0", Name(0, 1), Name(0, 2), Name(0, 3)}),
            {}, Environment(), options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, Section(Name(0, 1), EchoText(0, Name(0, 1))));
        EXPECT_NE(run.err.find("; interrupted\n"), std::string::npos) << run.err;
        EXPECT_EQ(fleet.TallyOf(0).connections, 2u);  // no query after the signal
    }
}

TEST_F(WhoisQueryBatch, AnInterruptWithAStoreKeepsWhatFinishedAndLeavesNoLogBeside) {
    char folder[] = "/tmp/tovrel-batch-store-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string store = std::string(folder) + "/records.sqlite3";
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        LoopbackFleet fleet(1, 0ms, [](std::size_t s, std::size_t connection, const std::string& q) {
            LoopbackFleet::Reply reply = Echo(s, connection, q);
            if (connection == 1) reply.delay = 60s;
            return reply;
        });
        ToolRunOptions options;
        options.whileRunning = [&](int pid) {
            fleet.WaitForQueries(2);
            ::kill(pid, c.signal);
        };
        // The store's own thread is there before the signal: it must not be the one to take it.
        ToolRun run = RunToolWith(WhoisQuery,
                                  Arguments(fleet, {"--jobs", "1", "--pace", "0", "--remember", "--store", store,
                                                    Name(0, 1), Name(0, 2), Name(0, 3)}),
                                  {}, Environment(), options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, Section(Name(0, 1), EchoText(0, Name(0, 1))));
        EXPECT_NE(run.err.find("tovrel-whois-query: not done (2 names):\n" + Name(0, 2) + "\n" + Name(0, 3) + "\n"),
                  std::string::npos) << run.err;
        EXPECT_NE(run.err.find("; interrupted\n"), std::string::npos) << run.err;
        EXPECT_NE(::access((store + "-wal").c_str(), F_OK), 0) << "a -wal file is left";
        EXPECT_NE(::access((store + "-shm").c_str(), F_OK), 0) << "a -shm file is left";
        ToolRun history = RunTool(WhoisQuery, {"--store", store, "--output", "json", "--history", Name(0, 1)}, {},
                                  Environment());
        EXPECT_EQ(history.exitCode, 0) << history.err;
    }
    std::remove(store.c_str());
    ::rmdir(folder);
}

// Ends a run that hangs: a tool that waits for input it will never get is killed after the time
// given, so that the test fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds most) : most_(most) {}
    std::function<void(int)> WhileRunning(std::function<void(int)> also = {}) {
        return [this, also](int pid) {
            if (also) also(pid);
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, most_, [&] { return done_; })) ::kill(pid, SIGKILL);
        };
    }
    void Done() {
        std::lock_guard lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }

private:
    std::chrono::seconds most_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

std::chrono::nanoseconds SinceEpoch() { return std::chrono::system_clock::now().time_since_epoch(); }

TEST_F(WhoisQueryBatch, EachRecordReachesAPipeAsItsLookupEndsAndOneServerIsAskedInInputOrder) {
    LoopbackFleet fleet(1, 0ms, Echo);
    std::vector<std::string> names;
    for (int k = 1; k <= 5; ++k) names.push_back(Name(0, k));
    std::vector<std::string> arguments =
        Arguments(fleet, {"--jobs", "5", "--pace", "0.2", "--output", "json"});
    arguments.insert(arguments.end(), names.begin(), names.end());
    std::vector<std::chrono::nanoseconds> arrived;
    std::vector<std::string> lines;
    ToolRunOptions options;
    options.onOutputLine = [&](const std::string& line) {
        arrived.push_back(SinceEpoch());
        lines.push_back(line);
        return ToolRunOptions::LineReply{};
    };
    ToolRun run = RunToolWith(WhoisQuery, arguments, {}, Environment(), options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const LoopbackFleet::Tally tally = fleet.TallyOf(0);
    std::vector<std::string> asked;
    for (const std::string& query : tally.queries) asked.push_back(query.substr(0, query.find('\r')));
    EXPECT_EQ(asked, names);
    ASSERT_EQ(lines.size(), names.size());
    ASSERT_EQ(tally.queried.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_NE(lines[i].find("\"" + names[i] + "\""), std::string::npos) << lines[i];
        EXPECT_LT(arrived[i] - tally.queried[i], 500ms) << "record " << i;
    }
}

TEST_F(WhoisQueryBatch, ANameFromStandardInputIsAskedAndPrintedBeforeTheNextOneComes) {
    // The next name is written only once the record of the one before has been read.
    LoopbackFleet fleet(1, 0ms, Echo);
    const std::vector<std::string> names = {Name(0, 1), Name(0, 2), Name(0, 3)};
    Watchdog watchdog(20s);
    std::size_t printed = 0;
    ToolRunOptions options;
    options.inputStaysOpen = true;
    options.whileRunning = watchdog.WhileRunning();
    options.onOutputLine = [&](const std::string& line) {
        ToolRunOptions::LineReply reply;
        if (line.find("\"" + names.at(printed) + "\"") == std::string::npos) return reply;
        if (++printed < names.size()) {
            reply.input = names[printed] + "\n";
        } else {
            reply.endInput = true;
            watchdog.Done();
        }
        return reply;
    };
    ToolRun run = RunToolWith(
        WhoisQuery, Arguments(fleet, {"--pace", "0", "--output", "json", "--batch", "-"}),
        names.front() + "\n", Environment(), options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(printed, names.size()) << run.out;
}

TEST_F(WhoisQueryBatch, AnInterruptPrintsEveryFinishedRecordAndListsTheNamesNotDone) {
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        // Servers 0, 2 and 3 hold their answers far longer than the run takes to stop; server 1
        // answers at once.
        LoopbackFleet fleet(4, 0ms, [](std::size_t s, std::size_t connection, const std::string& q) {
            LoopbackFleet::Reply reply = Echo(s, connection, q);
            if (s != 1) reply.delay = 60s;
            return reply;
        });
        // Three jobs: a job reads its next name only once its result is in, so that by the time
        // servers 2 and 3 are asked the two names of server 1 are finished.
        const std::vector<std::string> names = {Name(0, 1), Name(1, 1), Name(1, 2),
                                                Name(2, 1), Name(3, 1), Name(1, 3)};
        std::vector<std::string> arguments = Arguments(fleet, {"--jobs", "3", "--pace", "0"});
        arguments.insert(arguments.end(), names.begin(), names.end());
        ToolRunOptions options;
        options.whileRunning = [&](int pid) {
            fleet.WaitForQueries(5);
            ::kill(pid, c.signal);
        };
        ToolRun run = RunToolWith(WhoisQuery, arguments, {}, Environment(), options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, Section(names[1], EchoText(1, names[1])) + "\n" +
                               Section(names[2], EchoText(1, names[2])));
        EXPECT_NE(run.err.find("tovrel-whois-query: not done (4 names):\n" + names[0] + "\n" + names[3] +
                               "\n" + names[4] + "\n" + names[5] + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("rror"), std::string::npos) << run.err;
        std::smatch match;
        EXPECT_TRUE(std::regex_search(run.err, match, Summary)) << run.err;
        EXPECT_EQ(match[2], "2 registered; interrupted");
    }
}

TEST_F(WhoisQueryBatch, AStandardOutputThatFailsStopsTheRun) {
    LoopbackFleet fleet(1, 50ms, Echo);
    std::vector<std::string> arguments = Arguments(fleet, {"--jobs", "1", "--pace", "0"});
    for (int k = 1; k <= 6; ++k) arguments.push_back(Name(0, k));
    arguments.insert(arguments.begin(), {"-c", "exec \"$0\" \"$@\" >/dev/full", WhoisQuery});
    ToolRun run = RunTool("/bin/sh", arguments, {}, Environment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "tovrel-whois-query: standard output: No space left on device\n");
    // The first name's output failed; the one asked meanwhile is the last.
    EXPECT_LE(fleet.TallyOf(0).connections, 2u);
}

TEST_F(WhoisQueryBatch, AReaderThatGoesEndsTheRunQuietly) {
    char folder[] = "/tmp/tovrel-batch-reader-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string store = std::string(folder) + "/records.sqlite3";
    // With a store the run closes it before it ends: no -wal or -shm is left beside it.
    for (const std::vector<std::string>& more : {std::vector<std::string>{},
                                                 std::vector<std::string>{"--remember", "--store", store}}) {
        SCOPED_TRACE(more.size());
        LoopbackFleet fleet(1, 50ms, Echo);
        std::vector<std::string> arguments =
            Arguments(fleet, {"--jobs", "1", "--pace", "0", "--output", "json"});
        arguments.insert(arguments.end(), more.begin(), more.end());
        for (int k = 1; k <= 6; ++k) arguments.push_back(Name(0, k));
        ToolRunOptions options;
        options.onOutputLine = [](const std::string&) {
            ToolRunOptions::LineReply reply;
            reply.closeOutput = true;
            return reply;
        };
        ToolRun run = RunToolWith(WhoisQuery, arguments, {}, Environment(), options);
        EXPECT_EQ(run.exitCode, 128 + SIGPIPE);
        EXPECT_EQ(run.err, "");
        // Records kept together wait up to their gather time before they are printed.
        EXPECT_LE(fleet.TallyOf(0).connections, more.empty() ? 3u : 5u);
        EXPECT_NE(::access((store + "-wal").c_str(), F_OK), 0) << "a -wal file is left";
        EXPECT_NE(::access((store + "-shm").c_str(), F_OK), 0) << "a -shm file is left";
    }
    std::remove(store.c_str());
    ::rmdir(folder);
}

TEST_F(WhoisQueryBatch, TheTimeLimitCountsFromTheFirstQueryNotTheWaitForTheTurn) {
    // Twelve names at one server that takes 0.1 s a name: the last waits about a second for its
    // turn, twice its own limit.
    LoopbackFleet fleet(1, 100ms, Echo);
    std::vector<std::string> arguments =
        Arguments(fleet, {"--jobs", "12", "--pace", "0", "--max-time", "0.5"});
    for (int k = 1; k <= 12; ++k) arguments.push_back(Name(0, k));
    ToolRun run = RunTool(WhoisQuery, arguments, {}, Environment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(run.err, match, Summary)) << run.err;
    EXPECT_EQ(match[2], "12 registered");
}

TEST_F(WhoisQueryBatch, ADryRunOfSeveralNamesPlansEachAndSucceeds) {
    LoopbackFleet fleet(1, 0ms, Echo);
    ToolRun run = RunTool(WhoisQuery, Arguments(fleet, {"--dry-run", Name(0, 1), Name(0, 2)}), {},
                          Environment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(run.err, match, Summary)) << run.err;
    EXPECT_EQ(match[2], "2 planned");
    EXPECT_EQ(fleet.TallyOf(0).connections, 0u);
}

}  // namespace
