// tovrel-whois-query's record store: two runs against a loopback server whose reply changes in
// between, the expiry list, a name's history, and stores that are refused or cannot be written.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "HttpsTestServer.h"
#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

// The program every test here runs, either through the fixture's Run and Ask or through RunTool
// directly.
const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// The three parameters are exactly the fields the change tests expect in "changes": registrar,
// expiry and the second name server. The first name server stays fixed, so a change shows as
// "ns1.example.net, ns2.example.net" becoming "ns1.example.net, ns3.example.org". Every line ends
// in CRLF.
std::string GtldReply(const std::string& registrar, const std::string& expires,
                      const std::string& secondServer) {
    return "Domain Name: EXAMPLE.COM\r\n"
           "Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n"
           "Creation Date: 1995-08-14T04:00:00Z\r\n"
           "Registry Expiry Date: " + expires + "\r\n"
           "Registrar: " + registrar + "\r\n"
           "Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited\r\n"
           "Name Server: NS1.EXAMPLE.NET\r\n"
           "Name Server: " + secondServer + "\r\n"
           "DNSSEC: unsigned\r\n";
}

// Reads the file as raw bytes, so a test can compare it byte for byte with what it wrote.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Each test gets its own folder with the store path inside it. HOME and XDG_CACHE_HOME point at
// that folder, so anything the tool puts under them stays in it.
class StoreRuns : public testing::Test {
protected:
    // Takes the arguments by value because it inserts into them. LC_ALL=C.UTF-8 fixes the encoding
    // of the text the tests compare.
    ToolRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--store", store_});
        return RunTool(WhoisQuery, arguments, {},
                       {"LC_ALL=C.UTF-8", "HOME=" + folder_.Path(), "XDG_CACHE_HOME=" + folder_.Path()});
    }
    // One lookup of example.com against a LoopbackServer made for this call alone, so each Ask can
    // send a different reply from a new port. The -h, -p and --no-referral options go in front,
    // the name goes last, and Run then puts --store before all of them.
    ToolRun Ask(const std::string& reply, std::vector<std::string> arguments) {
        LoopbackServer server({LoopbackServer::Send(reply)});
        arguments.insert(arguments.begin(), {"-h", "127.0.0.1", "-p", std::to_string(server.Port()),
                                             "--no-referral"});
        arguments.push_back("example.com");
        return Run(arguments);
    }

    // Must stay declared before store_, because store_'s initializer calls folder_.Path() and
    // members are initialized in declaration order.
    TestFolder folder_;
    std::string store_ = folder_.Path() + "/records.sqlite3";
};

// Three lookups share one store. The first is remembered and prints "# first seen". The second
// only compares and finds nothing new. The third changes registrar, expiry and the second name
// server.
TEST_F(StoreRuns, ChangesShowExactlyWhatTheRegistryChangedSinceTheKeptRecord) {
    ToolRun first = Ask(GtldReply("Old Registrar, Inc.", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"),
                        {"--changes", "--remember"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(first.out.ends_with("# first seen\n")) << first.out;

    // Without --remember this run keeps nothing, so the third run is compared with the first run's
    // record.
    ToolRun same = Ask(GtldReply("Old Registrar, Inc.", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"),
                       {"--changes"});
    EXPECT_NE(same.out.find("# no change since "), std::string::npos) << same.out;

    ToolRun second = Ask(GtldReply("New Registrar KK", "2028-01-05T04:00:00Z", "NS3.EXAMPLE.ORG"),
                         {"--changes", "--remember", "--output", "json"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // With allow_exceptions false, bad text gives a discarded value instead of throwing, so the
    // is_object check fails and shows the raw output.
    nlohmann::json record = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_TRUE(record.is_object()) << second.out;
    EXPECT_EQ(record["first_seen"], false);
    // Changes are listed in the order registrar, expiry, name servers. Name servers come out
    // lowercased and joined with ", ", even though the reply sends them in capitals.
    EXPECT_EQ(record["changes"], nlohmann::json::parse(R"([
        {"field": "registrar.name", "before": "Old Registrar, Inc.", "after": "New Registrar KK"},
        {"field": "domain.expires", "before": "2027-01-05T04:00:00Z", "after": "2028-01-05T04:00:00Z"},
        {"field": "domain.name_servers", "before": "ns1.example.net, ns2.example.net",
         "after": "ns1.example.net, ns3.example.org"}])"));
    EXPECT_EQ(record["domain"]["expires"], "2028-01-05T04:00:00Z");

    // Newest first, each with what changed from the one before; the oldest first seen.
    ToolRun history = Run({"--history", "EXAMPLE.com"});
    EXPECT_EQ(history.exitCode, 0) << history.err;
    // Both entries must be present and their positions ordered: the 2028 record has to appear
    // before the 2027 one.
    const std::size_t newer = history.out.find("registered  expires 2028-01-05T04:00:00Z  New Registrar KK");
    const std::size_t older = history.out.find("registered  expires 2027-01-05T04:00:00Z  Old Registrar, Inc.");
    ASSERT_NE(newer, std::string::npos) << history.out;
    ASSERT_NE(older, std::string::npos) << history.out;
    EXPECT_LT(newer, older);
    EXPECT_NE(history.out.find("  registrar.name: Old Registrar, Inc. -> New Registrar KK\n"), std::string::npos);
    EXPECT_TRUE(history.out.ends_with("  first seen\n")) << history.out;

    // The kept reply bytes read again give the same record.
    ToolRun reread = Run({"--history", "example.com", "--reread", "--output", "json"});
    EXPECT_EQ(reread.exitCode, 0) << reread.err;
    const std::string firstLine = reread.out.substr(0, reread.out.find('\n'));
    nlohmann::json newest = nlohmann::json::parse(firstLine, nullptr, false);
    EXPECT_EQ(newest["record"]["registrar"]["name"], "New Registrar KK") << reread.out;
    // The same three changes that the third lookup reported.
    EXPECT_EQ(newest["changes"].size(), 3u) << reread.out;
}

TEST_F(StoreRuns, ExpiringListsKeptNamesWithinTheDaysAndAsksNoServer) {
    // Far ahead and long past, so that the test does not depend on today's date.
    ASSERT_EQ(Ask(GtldReply("R", "2999-01-01T00:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    // The only kept expiry is in 2999, so nothing falls within 30 days and the fixed sentence is
    // printed.
    ToolRun none = Run({"--expiring", "30"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "no kept name expires within 30 days\n");

    // A newer remembered record replaces what --expiring uses. The whole output must parse as one
    // object, so exactly one line is listed: the 2001 expiry, not also the 2999 one.
    ASSERT_EQ(Ask(GtldReply("Past Registrar", "2001-02-03T00:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    ToolRun listed = Run({"--expiring", "30", "--output", "json"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    nlohmann::json line = nlohmann::json::parse(listed.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << listed.out;
    EXPECT_EQ(line["name"], "example.com");
    EXPECT_EQ(line["expires"], "2001-02-03T00:00:00Z");
    EXPECT_EQ(line["registrar"], "Past Registrar");
    // A past expiry gives a negative count. -9000 days is about 24.6 years before the run, well
    // inside how far 2001 lies behind.
    EXPECT_LT(line["days_left"].get<long long>(), -9000);
}

// A plain text file at the store path must be neither opened as a store nor overwritten.
TEST_F(StoreRuns, AFileThatIsNotAStoreIsRefusedByNameAndLeftAsItIs) {
    const std::string notes = "Renewal notes, not a database\n";
    // The temporary stream writes and closes at the end of this statement, before the tool runs.
    std::ofstream(store_, std::ios::binary) << notes;
    ToolRun run = Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"});
    // The lookup still prints; the store is named on standard error, and the run fails.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Domain Name: EXAMPLE.COM"), std::string::npos);
    EXPECT_NE(run.err.find(store_), std::string::npos) << run.err;
    // The lookup's one record is counted as not kept.
    EXPECT_NE(run.err.find("0 of 1 record kept"), std::string::npos) << run.err;
    // The notes are unchanged byte for byte.
    EXPECT_EQ(FileText(store_), notes);
    // Even a command that only reads refuses that file, with exit 1 rather than a usage error.
    EXPECT_EQ(Run({"--expiring", "30"}).exitCode, 1);
}

TEST_F(StoreRuns, AStoreThatCannotBeWrittenIsComparedWithAndTheRunFails) {
    // This first run fills the store with registrar "R", so the namespaced run has something to
    // compare with.
    ASSERT_EQ(Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    // A read-only mount in a namespace of the test's own: even root cannot write there.
    LoopbackServer server({LoopbackServer::Send(GtldReply("R2", "2028-01-05T04:00:00Z", "NS2.EXAMPLE.NET"))});
    // The folder is bind-mounted onto itself to become its own mount point, then that bind is
    // remounted read-only. exec makes the shell's exit code the tool's.
    const std::string command =
        "mount --bind " + folder_.Path() + " " + folder_.Path() + " && mount -o remount,bind,ro " +
        folder_.Path() + " && exec " + WhoisQuery + " --store " + store_ + " --changes --remember -h 127.0.0.1 -p " +
        std::to_string(server.Port()) + " --no-referral example.com";
    ToolRun run = RunTool("/usr/bin/unshare", {"-rm", "sh", "-c", command}, {}, {"LC_ALL=C.UTF-8"});
    // Where namespaces or mounts are not allowed, unshare or mount says so on standard error, and
    // the test is skipped rather than failed.
    if (run.err.find("unshare failed") != std::string::npos || run.err.find("mount:") != std::string::npos)
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("Registrar: R2"), std::string::npos) << run.out;
    // Compared with what is kept, though nothing can be added to it.
    EXPECT_NE(run.out.find("# changed since "), std::string::npos) << run.out;
    // The comparison lines are printed behind "#   ", in the form field: before -> after.
    EXPECT_NE(run.out.find("#   registrar.name: R -> R2"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(store_ + ": cannot be written; 0 of 1 record kept"), std::string::npos) << run.err;
}

// The content lines of an iCalendar file, unfolded; the file's own form is tested with the
// calendar's library (RenewalCalendarTest).
std::vector<std::string> CalendarLines(const std::string& file) {
    // Splits the text at each CRLF. A line that starts with a space continues the previous one,
    // minus that space: "DESCRIPTION:ab\r\n cd\r\n" gives "DESCRIPTION:abcd". Text after the last
    // CRLF is dropped.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos) break;
        const std::string line = file.substr(start, end - start);
        if (line.starts_with(' ') && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// Returns the matching lines in their order, so a comparison with a one-line vector proves the
// property appears exactly once.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.starts_with(start)) found.push_back(line);
    return found;
}

// Imported twice, the calendar updates its events: the UIDs stay, the dates follow the records.
TEST_F(StoreRuns, ExpiringAsACalendarKeepsEachNamesUidAcrossRuns) {
    // The registrar's semicolon must come out as "\;" in the calendar text, as the DESCRIPTION
    // check below expects.
    ASSERT_EQ(Ask(GtldReply("Past Registrar; Inc.", "2001-02-03T00:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    ToolRun first = Run({"--expiring", "30", "--output", "ics"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(first.out.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")) << first.out;
    EXPECT_TRUE(first.out.ends_with("END:VCALENDAR\r\n")) << first.out;
    const std::vector<std::string> lines = CalendarLines(first.out);
    EXPECT_EQ(Starting(lines, "UID:"), std::vector<std::string>{"UID:renewal-example.com@tovrel-whois"});
    // A date-only start taken from the expiry 2001-02-03.
    EXPECT_EQ(Starting(lines, "DTSTART"), std::vector<std::string>{"DTSTART;VALUE=DATE:20010203"});
    // With no --ics-alarm, the alarm fires seven days before.
    EXPECT_EQ(Starting(lines, "TRIGGER:"), std::vector<std::string>{"TRIGGER:-P7D"});
    ASSERT_EQ(Starting(lines, "DESCRIPTION:The registration").size(), 1u);
    EXPECT_NE(Starting(lines, "DESCRIPTION:The registration")[0].find("Registrar: Past Registrar\\; Inc."),
              std::string::npos);

    ASSERT_EQ(Ask(GtldReply("New Registrar", "2002-03-04T00:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    // Both the new expiry and --ics-alarm 14 must show, as 20020304 and -P14D.
    ToolRun second = Run({"--expiring", "30", "--output", "ics", "--ics-alarm", "14"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<std::string> again = CalendarLines(second.out);
    // The UID depends only on the name, so importing the second calendar updates the first event
    // instead of adding one.
    EXPECT_EQ(Starting(again, "UID:"), Starting(lines, "UID:"));
    EXPECT_EQ(Starting(again, "DTSTART"), std::vector<std::string>{"DTSTART;VALUE=DATE:20020304"});
    EXPECT_EQ(Starting(again, "TRIGGER:"), std::vector<std::string>{"TRIGGER:-P14D"});

    // The calendar form is for the expiry list alone.
    EXPECT_EQ(Run({"--history", "example.com", "--output", "ics"}).exitCode, 2);
    EXPECT_EQ(Run({"--expiring", "30", "--ics-alarm", "3"}).exitCode, 2);
    EXPECT_EQ(Run({"--expiring", "30", "--output", "ics", "--ics-alarm", "366"}).exitCode, 2);
}

// Runs at once on a store that is not there yet: the first makes it, the others wait for it.
TEST_F(StoreRuns, FirstRunsAtOnceOnANewStoreAllKeepTheirRecords) {
    // One server answers every run of both rounds.
    LoopbackServer server({LoopbackServer::Send(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"))});
    // Two rounds, of 2 and then 10 simultaneous runs, each on a store path that does not exist
    // yet.
    for (const int runs : {2, 10}) {
        const std::string store = folder_.Path() + "/new" + std::to_string(runs) + ".sqlite3";
        // Sized before any thread starts, so each thread writes only its own slot and no slot
        // moves.
        std::vector<ToolRun> results(runs);
        std::vector<std::thread> threads;
        for (int i = 0; i < runs; ++i)
            threads.emplace_back([&, i] {
                results[i] = RunTool(WhoisQuery, {"--store", store, "--remember", "-h", "127.0.0.1", "-p",
                                                  std::to_string(server.Port()), "--no-referral", "example.com"},
                                     {}, {"LC_ALL=C.UTF-8", "HOME=" + folder_.Path(), "XDG_CACHE_HOME=" + folder_.Path()});
            });
        for (std::thread& thread : threads) thread.join();
        for (const ToolRun& result : results) EXPECT_EQ(result.exitCode, 0) << result.err;
        ToolRun history = RunTool(WhoisQuery, {"--store", store, "--history", "example.com", "--output", "json"},
                                  {}, {"LC_ALL=C.UTF-8"});
        // The JSON history prints one line per record, so a count equal to the number of runs
        // means no run's record was lost while the store was being created.
        EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), runs) << history.err;
    }
}

// Only the first Ask writes. The rest list, show history, or compare without --remember.
TEST_F(StoreRuns, CommandsThatOnlyReadLeaveNothingBesideTheStore) {
    ASSERT_EQ(Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    EXPECT_EQ(Run({"--expiring", "30"}).exitCode, 0);
    EXPECT_EQ(Run({"--history", "example.com"}).exitCode, 0);
    EXPECT_EQ(Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--changes"}).exitCode, 0);
    // access returns 0 when a file exists. None of the SQLite side files (-wal, -shm, -journal)
    // may remain after these runs.
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_NE(::access((store_ + beside).c_str(), F_OK), 0) << beside;
}

TEST_F(StoreRuns, ALookupStoppedWhileTheServerIsSilentLeavesNothingBesideTheStore) {
    ASSERT_EQ(Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    // Accepts the connection and sends nothing, so the tool stays waiting for a reply.
    LoopbackServer silent({LoopbackServer::StayOpen()});
    ToolRunOptions options;
    // Waiting until the query has arrived means the tool is connected and mid-lookup when SIGTERM
    // comes.
    options.whileRunning = [&](int pid) {
        silent.WaitForQuery(0);
        ::kill(pid, SIGTERM);
    };
    // -t 20000 is 20 s, since -t 300 reads as 0.3 s, far longer than the wait. So the signal ends
    // the run, not the timeout.
    ToolRun run = RunToolWith(WhoisQuery,
                              {"--store", store_, "--remember", "--changes", "-h", "127.0.0.1", "-p",
                               std::to_string(silent.Port()), "--no-referral", "-t", "20000", "example.com"},
                              {}, {"LC_ALL=C.UTF-8", "HOME=" + folder_.Path(), "XDG_CACHE_HOME=" + folder_.Path()},
                              options);
    // A run ended through SIGTERM reports 128 + 15 = 143.
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_NE(::access((store_ + beside).c_str(), F_OK), 0) << beside;
}

TEST_F(StoreRuns, OnlyTheDefaultStoresFolderIsMade) {
    // A named store in a folder that is not there is a mistake of the command line.
    const std::string missing = folder_.Path() + "/no/such";
    // A lookup and an expiry list, each naming a store in a folder that does not exist; both must
    // fail as usage errors.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--remember", "example.com"}, {"--expiring", "30"}}) {
        std::vector<std::string> named = {"--store", missing + "/records.sqlite3"};
        named.insert(named.end(), arguments.begin(), arguments.end());
        ToolRun run = RunTool(WhoisQuery, named, {}, {"LC_ALL=C.UTF-8", "HOME=" + folder_.Path()});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("no folder " + missing), std::string::npos) << run.err;
    }
    // Neither run created any part of the missing path.
    EXPECT_NE(::access((folder_.Path() + "/no").c_str(), F_OK), 0);

    LoopbackServer server({LoopbackServer::Send(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"))});
    // With no --store and XDG_DATA_HOME empty, the default store goes under
    // HOME/.local/share/tovrel-whois, and the tool creates those folders.
    ToolRun run = RunTool(WhoisQuery, {"--remember", "-h", "127.0.0.1", "-p", std::to_string(server.Port()),
                                       "--no-referral", "example.com"},
                          {}, {"LC_ALL=C.UTF-8", "HOME=" + folder_.Path(), "XDG_DATA_HOME="});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(::access((folder_.Path() + "/.local/share/tovrel-whois/records.sqlite3").c_str(), F_OK), 0);
}

TEST_F(StoreRuns, TheHistoryOfANameNeverKeptSaysSoAndFails) {
    ASSERT_EQ(Ask(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET"), {"--remember"}).exitCode, 0);
    // For both output forms: nothing on standard output, one message on standard error, exit 1.
    for (const char* output : {"locale", "json"}) {
        ToolRun run = Run({"--history", "example.org", "--output", output});
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_EQ(run.out, "") << output;
        EXPECT_NE(run.err.find("no record of example.org is kept"), std::string::npos) << run.err;
    }
}

// A disk that fills in the middle of a batch: the records kept before are counted, and are there.
TEST_F(StoreRuns, AFullDiskTellsHowManyRecordsWereKeptAndFailsTheRun) {
    // Each name printed, and kept, on its own: a reply of 24 KB comes a tenth of a second after
    // the one before, past the time the batch gathers records to keep together.
    LoopbackServer server({LoopbackServer::Pause(100),
                           LoopbackServer::Send(GtldReply("R", "2027-01-05T04:00:00Z", "NS2.EXAMPLE.NET") +
                                                std::string(24 * 1024, 'x') + "\r\n")});
    // Twenty replies of over 24 KB each come to more than 480 KB. That is more than the 256 KiB
    // tmpfs holds, so the store fills partway through.
    constexpr int Names = 20;
    std::string names;
    for (int i = 0; i < Names; ++i) names += "name" + std::to_string(i) + ".com\n";
    const std::string list = folder_.Path() + "/names.txt";
    std::ofstream(list) << names;
    const std::string small = folder_.Path() + "/small";
    // The mount point has to exist before tmpfs is mounted on it.
    ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
    const std::string store = small + "/records.sqlite3";
    // The batch's output is discarded. Its exit code is echoed as the first line, then exec lists
    // every kept record as one JSON line each. 36500 days, about a century, covers the 2027 expiry
    // of every record.
    const std::string command =
        "mount -t tmpfs -o size=256k tmpfs " + small + " && " + WhoisQuery + " --store " + store +
        " --remember --jobs 1 --pace 0 --output json -h 127.0.0.1 -p " + std::to_string(server.Port()) +
        " --no-referral --batch " + list + " >/dev/null; echo \"status $?\"; exec " + WhoisQuery +
        " --store " + store + " --expiring 36500 --output json";
    ToolRun run = RunTool("/usr/bin/unshare", {"-rm", "sh", "-c", command}, {}, {"LC_ALL=C.UTF-8"});
    if (run.err.find("unshare failed") != std::string::npos || run.err.find("mount:") != std::string::npos)
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    ASSERT_TRUE(run.out.starts_with("status 1\n")) << run.out << run.err;
    // Every line after the status line is one kept record.
    const std::size_t kept = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')) - 1;
    EXPECT_GT(kept, 0u) << run.err;
    EXPECT_LT(kept, static_cast<std::size_t>(Names)) << run.err;
    // The count in the message must equal the number of records actually readable afterwards.
    EXPECT_NE(run.err.find(store + ": database or disk is full; " + std::to_string(kept) + " of " +
                           std::to_string(Names) + " records kept"),
              std::string::npos)
        << run.err;
}

}  // namespace
