// The record of a typical 4 KiB WHOIS reply (a gTLD registry's, terms of use and all): read into
// the record and written as its JSON line, in process, in records a second (items_per_second);
// and whole tovrel-whois-query processes asking a loopback server for that reply, printing the
// record (--output json) against printing the reply as received (--output raw). The closing
// line gives the CPU time (user and system) of one json process as a multiple of one raw one.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RecordJson.h"
#include "ReplyServer.h"
#include "RunBenchmarks.h"
#include "WhoisRecordReader.h"

extern char** environ;

namespace {

std::string TypicalReply() {
    std::string reply =
        "   Domain Name: EXAMPLE-BENCH.COM\r\n"
        "   Registry Domain ID: 1234567890_DOMAIN_COM-VRSN\r\n"
        "   Registrar WHOIS Server: whois.registrar.example\r\n"
        "   Registrar URL: http://www.registrar.example\r\n"
        "   Updated Date: 2026-03-04T05:06:07Z\r\n"
        "   Creation Date: 2001-02-03T04:05:06Z\r\n"
        "   Registry Expiry Date: 2027-02-03T04:05:06Z\r\n"
        "   Registrar: Example Registrar, Inc.\r\n"
        "   Registrar IANA ID: 9999\r\n"
        "   Registrar Abuse Contact Email: abuse@registrar.example\r\n"
        "   Registrar Abuse Contact Phone: +1.5555551234\r\n"
        "   Domain Status: clientDeleteProhibited https://icann.org/epp#clientDeleteProhibited\r\n"
        "   Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited\r\n"
        "   Domain Status: clientUpdateProhibited https://icann.org/epp#clientUpdateProhibited\r\n"
        "   Name Server: NS1.EXAMPLE-BENCH.COM\r\n"
        "   Name Server: NS2.EXAMPLE-BENCH.COM\r\n"
        "   DNSSEC: unsigned\r\n"
        "   URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/\r\n"
        ">>> Last update of whois database: 2026-12-17T05:00:00Z <<<\r\n\r\n"
        "For more information on Whois status codes, please visit https://icann.org/epp\r\n\r\n";
    // The registry's terms of use fill the rest, as they do in real replies.
    const std::string terms =
        "NOTICE: The expiration date displayed in this record is the date the registrar's\r\n"
        "sponsorship of the domain name registration in the registry is currently set to\r\n"
        "expire. This date does not necessarily reflect the expiration date of the domain\r\n"
        "name registrant's agreement with the sponsoring registrar. Users may consult the\r\n"
        "sponsoring registrar's Whois database to view the registrar's reported date.\r\n\r\n";
    while (reply.size() + terms.size() <= 4096) reply += terms;
    return reply;
}

void ReadRecord(benchmark::State& state) {
    const std::string reply = TypicalReply();
    for (auto _ : state) {
        Record record = RecordFromWhoisReply(reply, "whois.verisign-grs.com", "example-bench.com",
                                             ObjectKind::Domain);
        std::string line = RecordJson(record);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReadRecord);

// A reply of N distinct "Name Server:" and "Domain Status:" lines (the kind a hostile server
// sends): reading it must take time linear in N. Complexity() fits the times to O(N); the
// per_line counter stays about the same from 25,000 to 200,000 lines when it is.
std::string ManyLinesReply(std::int64_t lines) {
    std::string reply = "Domain Name: EXAMPLE-BENCH.COM\r\n";
    for (std::int64_t i = 0; i < lines / 2; ++i) {
        reply += "Name Server: NS" + std::to_string(i) + ".EXAMPLE-BENCH.NET\r\n";
        reply += "Domain Status: state" + std::to_string(i) + "\r\n";
    }
    return reply;
}

void ReadManyLines(benchmark::State& state) {
    const std::string reply = ManyLinesReply(state.range(0));
    for (auto _ : state) {
        Record record = RecordFromWhoisReply(reply, "whois.verisign-grs.com", "example-bench.com",
                                             ObjectKind::Domain);
        std::string line = RecordJson(record);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetComplexityN(state.range(0));
    // Seconds a line (shown with an SI prefix: "300n" is 300 ns).
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadManyLines)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

ReplyServer& Server() {
    static ReplyServer server(TypicalReply(), TypicalReply().size());
    return server;
}

// CPU seconds of the tool's processes, per output form.
struct ProcessCpu {
    double seconds = 0;
    long runs = 0;
};
ProcessCpu cpuOf[2];

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// One whole lookup; the child's CPU time, or a negative number when it failed.
double RunTool(const char* output) {
    const std::string port = std::to_string(Server().Port());
    std::vector<std::string> arguments = {TOVREL_WHOIS_QUERY_PATH, "-h", "127.0.0.1", "-p", port,
                                          "--no-referral", "--no-rdap", "--output", output,
                                          "example-bench.com"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void ToolLookup(benchmark::State& state) {
    const bool json = state.range(0) == 1;
    ProcessCpu& cpu = cpuOf[json ? 1 : 0];
    for (auto _ : state) {
        const double seconds = RunTool(json ? "json" : "raw");
        if (seconds < 0) {
            state.SkipWithError("the tool failed");
            break;
        }
        cpu.seconds += seconds;
        ++cpu.runs;
    }
    state.counters["cpu_ms_per_process"] =
        benchmark::Counter(cpu.runs ? cpu.seconds * 1000 / static_cast<double>(cpu.runs) : 0);
}
BENCHMARK(ToolLookup)->ArgName("json")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    const int status = RunBenchmarks(argc, argv);
    if (cpuOf[0].runs > 0 && cpuOf[1].runs > 0 && cpuOf[0].seconds > 0) {
        const double raw = cpuOf[0].seconds / static_cast<double>(cpuOf[0].runs);
        const double json = cpuOf[1].seconds / static_cast<double>(cpuOf[1].runs);
        std::printf("tovrel-whois-query CPU per lookup: json %.3f ms, raw %.3f ms, json/raw %.2f\n",
                    json * 1000, raw * 1000, json / raw);
    }
    return status;
}
