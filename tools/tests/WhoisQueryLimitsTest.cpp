// tovrel-whois-query's limits, --max-time and --max-reply, and replies that break off after
// part of them arrived: what was received is printed, the reason noted, the status 1.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EndlessServer.h"
#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// The tool against a loopback port, under a guard that only ends a hang (status 124).
ToolRun Ask(int port, std::vector<std::string> options) {
    // The program run is timeout, so "60" is its limit in seconds and the tool is its second
    // argument.
    std::vector<std::string> arguments = {"60", WhoisQuery, "-h", "127.0.0.1", "-p", std::to_string(port),
                                          "--output", "raw"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("example.jp");
    // The locale is fixed so that the notes compare byte for byte.
    return RunTool("/usr/bin/timeout", arguments, {}, {"LC_ALL=C.UTF-8"});
}

// The form used by the "# host:port" headings of raw output.
std::string Label(int port) { return "127.0.0.1:" + std::to_string(port); }
// How a message names a loopback server.
std::string Spoken(int port) { return "tovrel-whois-query: 127.0.0.1 port " + std::to_string(port); }

TEST(WhoisQueryLimits, MaxTimeEndsAServerThatTricklesForEver) {
    EndlessServer trickle("x", 100);
    // The count of x that arrives within one second varies, so the checks accept any non-empty run
    // of x.
    ToolRun run = Ask(trickle.Port(), {"--max-time", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.empty());
    EXPECT_EQ(run.out, std::string(run.out.size(), 'x'));
    EXPECT_EQ(run.err, Spoken(trickle.Port()) + ": the time limit of the lookup was reached\n");
}

TEST(WhoisQueryLimits, MaxTimeBeforeAnyByteIsTheLookupsFailure) {
    LoopbackServer silent({LoopbackServer::StayOpen()});
    // A read limit of 30 s is far above --max-time 0.3, so only the lookup limit can end this
    // wait. The note matches the trickle case, but nothing is printed.
    ToolRun run = Ask(silent.Port(), {"-t", "30000", "--max-time", "0.3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Spoken(silent.Port()) + ": the time limit of the lookup was reached\n");
}

TEST(WhoisQueryLimits, MaxReplyCutsAFloodAtTheLimit) {
    EndlessServer flood(std::string(10000, 'x'), 0);
    // 64K means 64 × 1024 = 65,536 bytes. At 10,000 bytes a piece, six whole pieces give 60,000,
    // and the cut falls 5,536 bytes into the seventh.
    ToolRun run = Ask(flood.Port(), {"--max-reply", "64K"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.size(), 65536u);
    EXPECT_EQ(run.out, std::string(65536, 'x'));
    EXPECT_EQ(run.err, Spoken(flood.Port()) + ": the reply is longer than 65,536 bytes; it is cut there\n");
    // The flood server must see its one connection end once the tool stops at the limit.
    EXPECT_TRUE(flood.WaitForEnded(1));
}

TEST(WhoisQueryLimits, AReplyUpToTheLimitIsWhole) {
    LoopbackServer server({LoopbackServer::Send(std::string(1024, 'y'))});
    // A reply of exactly 1,024 bytes under a 1K limit is whole: the limit is inclusive, so the
    // status is 0 and there is no note.
    ToolRun run = Ask(server.Port(), {"--max-reply", "1K"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(1024, 'y'));
    EXPECT_EQ(run.err, "");
}

TEST(WhoisQueryLimits, AReplyThatBreaksOffIsPrintedBeforeTheFailure) {
    struct Case {
        const char* what;
        std::vector<LoopbackServer::Step> script;
        std::string err;
    };
    // "domain: example.jp\n" is 19 bytes (7 for "domain:", 1 space, 10 for "example.jp", 1
    // newline). With -t 300 the read limit is written as 0.3 s.
    const std::vector<Case> cases = {
        {"read time-out", {LoopbackServer::Send("domain: example.jp\n"), LoopbackServer::StayOpen()},
         ": nothing more within 0.3 s after 19 bytes\n"},
        {"reset", {LoopbackServer::Send("domain: example.jp\n"), LoopbackServer::Pause(100), LoopbackServer::Reset()},
         ": connection reset after 19 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.script);
        ToolRun run = Ask(server.Port(), {"-t", "300"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "domain: example.jp\n");
        EXPECT_EQ(run.err, Spoken(server.Port()) + c.err);
    }
}

// The size limit holds for each server, the time limit for the whole lookup: a referred server
// that floods or trickles is cut short after the first server's whole reply.
TEST(WhoisQueryLimits, LimitsHoldForTheReferredServersToo) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string piece;
        int pauseMs;
        std::string note;  // after the referred server's name
    };
    // The flood sends 4,096-byte pieces against a 1,024-byte limit, so its tail must be exactly
    // 1,024 bytes. The trickle's tail length varies, so only its content is checked. The note is
    // matched as a prefix.
    const std::vector<Case> cases = {
        {"flood", {"--max-reply", "1K"}, std::string(4096, 'x'), 0, ": the reply is longer than 1,024 bytes"},
        {"trickle", {"--max-time", "1"}, "x", 100, ": the time limit of the lookup was reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessServer referred(c.piece, c.pauseMs);
        // 8.8.8.8 is in a block whose entry reads ARIN's referrals.
        const std::string first = "NetRange: 8.0.0.0 - 8.255.255.255\nReferralServer: whois://127.0.0.1:" +
                                  std::to_string(referred.Port()) + "\n";
        LoopbackServer arin({LoopbackServer::Send(first)});
        std::vector<std::string> arguments = {"60", WhoisQuery, "-h", "127.0.0.1", "-p", std::to_string(arin.Port()),
                                              "--output", "raw"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("8.8.8.8");
        ToolRun run = RunTool("/usr/bin/timeout", arguments);
        EXPECT_EQ(run.exitCode, 1);
        // The first reply is printed whole, under its heading, before the referred server's
        // heading.
        const std::string heading =
            "# " + Label(arin.Port()) + "\n\n" + first + "# " + Label(referred.Port()) + "\n\n";
        // ASSERT stops the case so that substr is never taken past the end of a short output.
        ASSERT_TRUE(run.out.starts_with(heading)) << run.out.substr(0, 200);
        const std::string tail = run.out.substr(heading.size());
        EXPECT_EQ(tail, std::string(tail.size(), 'x'));
        if (c.pauseMs == 0) EXPECT_EQ(tail.size(), 1024u);
        EXPECT_TRUE(run.err.starts_with(Spoken(referred.Port()) + c.note)) << run.err;
    }
}

TEST(WhoisQueryLimits, RefusesLimitsThatAreNoNumbers) {
    // --max-time must refuse text, a negative, a trailing dot, two dots and 99999999. --max-reply
    // must refuse zero, a G suffix, a bare K, 4097M and a negative size.
    const std::vector<std::vector<std::string>> wrong = {
        {"--max-time", "abc"}, {"--max-time", "-1"}, {"--max-time", "1."}, {"--max-time", ".5.5"},
        {"--max-time", "99999999"}, {"--max-reply", "0"}, {"--max-reply", "5G"}, {"--max-reply", "K"},
        {"--max-reply", "4097M"}, {"--max-reply", "-1K"},
    };
    for (const std::vector<std::string>& options : wrong) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        std::vector<std::string> arguments = options;
        arguments.push_back("example.jp");
        ToolRun run = RunTool(WhoisQuery, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // The note starts with the value's placeholder from the help text, SECONDS or SIZE.
        EXPECT_TRUE(run.err.starts_with("tovrel-whois-query: " + std::string(options[0] == "--max-time" ? "SECONDS" : "SIZE")))
            << run.err;
    }
}

// --reply-file reads a regular file or standard input of at most --max-reply bytes; anything
// else is refused at once, naming the file and the limit, instead of being read without end.
TEST(WhoisQueryLimits, AReplyFileIsReadWithinMaxReply) {
    // mkdtemp replaces the XXXXXX in place, giving this test its own folder.
    char made[] = "/tmp/reply-file-limits-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    const std::string sparse = folder + "/sparse.txt", fifo = folder + "/fifo", zero = folder + "/zero";
    // The comma expression creates the empty file with a temporary ofstream and then yields its
    // path. truncate then grows it to 3 << 30 = 3,221,225,472 bytes without writing data, so its
    // size alone exceeds 1 KiB.
    ASSERT_EQ(::truncate((std::ofstream(sparse), sparse).c_str(), 3LL << 30), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Through this link the note names the link yet calls it a device, so the tool follows the
    // link before judging the file.
    std::filesystem::create_symlink("/dev/zero", zero);
    struct Case {
        std::string file;
        std::string input;  // standard input
        std::string error;  // after "tovrel-whois-query: "
    };
    const std::vector<Case> cases = {
        {sparse, "", sparse + ": larger than 1 KiB, the most that is read (--max-reply)"},
        {"/dev/zero", "", "/dev/zero: a device, not a regular file of at most 1 KiB"},
        {zero, "", zero + ": a device, not a regular file of at most 1 KiB"},
        {fifo, "", fifo + ": a FIFO, not a regular file of at most 1 KiB"},
        {folder, "", folder + ": a directory, not a regular file of at most 1 KiB"},
        {"-", std::string(4096, 'x'), "standard input: larger than 1 KiB, the most that is read (--max-reply)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // timeout guards each case, as a file read without end would hang the test.
        ToolRun run = RunTool("/usr/bin/timeout", {"60", WhoisQuery, "--max-reply", "1K", "--reply-file", c.file,
                                                   "example.jp"}, c.input, {"LC_ALL=C.UTF-8"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tovrel-whois-query: " + c.error + "\n");
    }
    // Exactly 1,024 bytes on standard input are accepted: the limit is inclusive.
    ToolRun whole = RunTool(WhoisQuery, {"--max-reply", "1K", "--output", "raw", "--reply-file", "-", "example.jp"},
                            std::string(1024, 'x'));
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out.size(), 1024u);
    // The folder is removed only if every ASSERT above passed.
    std::filesystem::remove_all(folder);
}

}  // namespace
