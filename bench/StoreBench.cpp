// The record store, whole process:
//  - --remember: a run of many names against 20 loopback servers that answer at once, with and
//    without --remember, interleaved; what keeping the records adds to the run's time;
//  - --expiring 30 over a store of many kept names: the whole process's time, median of runs.
// The test suite runs it once small (TOVREL_BENCH_NAMES=small); the full run uses 10,000 names
// for --remember and 100,000 kept names for --expiring and checks the targets (at most 10% more,
// at most 200 ms). Exit status 1 when a check fails.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FleetNames.h"
#include "LoopbackFleet.h"
#include "RecordStore.h"
#include "ToolRunner.h"

namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

const std::string Tool = TOVREL_WHOIS_QUERY_PATH;
constexpr std::size_t Servers = 20;

struct Sizes {
    std::size_t runNames;
    std::size_t keptNames;
    int rounds;
    bool checkTargets;
};

Sizes ChosenSizes() {
    const char* value = std::getenv("TOVREL_BENCH_NAMES");
    if (value != nullptr && std::strcmp(value, "small") == 0) return {200, 2000, 1, false};
    // Fifteen pairs: on a busy machine the median of seven pairs moved by a tenth between runs
    // of the same build, as much as the target itself.
    return {10000, 100000, 15, true};
}

// The name's record in every fleet registry's layout, with an expiry, so that every name reads
// as registered.
LoopbackFleet::Reply Answer(std::size_t, std::size_t, const std::string& query) {
    const std::string name = query.substr(0, query.find('\r'));
    return {FleetRecord(name) + "Registry Expiry Date: 2030-01-02T03:04:05Z\r\n", {}};
}

bool Check(bool ok, const std::string& what) {
    std::printf("  %-58s %s\n", what.c_str(), ok ? "ok" : "FAILED");
    return ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Remember(const Sizes& sizes, const std::string& folder) {
    const FleetNames fleetNames = ChooseFleetNames(Servers);
    std::vector<std::string> arguments = {"--no-rdap", "--output", "raw", "--pace", "0", "--jobs", "20"};
    for (std::size_t i = 0; i < sizes.runNames; ++i)
        arguments.push_back("n" + std::to_string(i) + "-" + fleetNames.domains[i % Servers]);
    const std::vector<std::string> environment = {
        "LC_ALL=C.UTF-8", std::string("LD_PRELOAD=") + TOVREL_LOOPBACK_RESOLVER_PATH,
        fleetNames.environment, "HOME=" + folder};

    std::vector<double> plain, remembering;
    bool answered = true;
    for (int round = 0; round < sizes.rounds; ++round) {
        // Each round starts with the other arm than the one before, so that a machine growing
        // slower or faster over the rounds weighs on both alike.
        for (bool remember : {round % 2 == 1, round % 2 == 0}) {
            // Servers of their own for each run: the connections of the run before stay in
            // TIME_WAIT on the servers' side for a minute, and a new connection that meets one of
            // them costs this run what that one left behind.
            LoopbackFleet fleet(Servers, 0ms, Answer);
            std::vector<std::string> run = arguments;
            run.insert(run.begin(), {"-p", std::to_string(fleet.Port())});
            if (remember) {
                const std::string store = folder + "/round" + std::to_string(round) + ".sqlite3";
                run.insert(run.begin(), {"--remember", "--store", store});
            }
            const auto start = std::chrono::steady_clock::now();
            answered &= RunTool(Tool, run, {}, environment).exitCode == 0;
            (remember ? remembering : plain).push_back(Seconds(std::chrono::steady_clock::now() - start).count());
        }
    }
    const double ratio = Median(remembering) / Median(plain);
    std::printf("--remember: %zu names over %zu loopback servers answering at once\n", sizes.runNames, Servers);
    std::printf("  without: %.2f s   with: %.2f s   ratio %.3f (median of %d)\n", Median(plain),
                Median(remembering), ratio, sizes.rounds);
    bool ok = Check(answered, "every name answered and kept");
    RecordStore kept = RecordStore::Open(folder + "/round0.sqlite3", RecordStore::Access::ReadOnly);
    std::size_t keptNames = 0;
    for (std::size_t i = 0; i < sizes.runNames; ++i)
        keptNames += kept.History("n" + std::to_string(i) + "-" + fleetNames.domains[i % Servers]).size();
    ok &= Check(keptNames == sizes.runNames, "every name's record in the store");
    if (sizes.checkTargets) ok &= Check(ratio <= 1.10, "--remember adds at most 10%");
    return ok;
}

bool Expiring(const Sizes& sizes, const std::string& folder) {
    const std::string path = folder + "/kept.sqlite3";
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    {
        RecordStore store = RecordStore::Open(path);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < sizes.keptNames; ++i) {
            KeptRecord kept;
            kept.askedAt = now;
            kept.record.name = kept.record.query = "name" + std::to_string(i) + ".example";
            kept.record.kind = ObjectKind::Domain;
            kept.record.verdict = Verdict::Registered;
            kept.record.registrar.emplace();
            kept.record.registrar->name = "Registrar " + std::to_string(i % 50);
            kept.record.domain.emplace();
            // Spread over four years: about 2% within 30 days.
            const std::time_t expires = static_cast<std::time_t>(now + (i * 7919 % 1461) * 86400);
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&expires));
            kept.record.domain->expires = text;
            kept.replies.push_back({{RecordSource::Protocol::Whois, "whois.example", 43, {}},
                                    "Domain Name: " + kept.record.name + "\r\n", 0});
            store.Keep(kept);
        }
        const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
        std::printf("store: %zu records kept one transaction each in %.2f s (%.0f a second)\n",
                    sizes.keptNames, seconds, sizes.keptNames / seconds);
    }
    std::vector<double> times;
    bool listed = true;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ToolRun run = RunTool(Tool, {"--store", path, "--expiring", "30"}, {}, {"LC_ALL=C.UTF-8"});
        times.push_back(Seconds(std::chrono::steady_clock::now() - start).count());
        listed &= run.exitCode == 0 && run.out.find(".example") != std::string::npos;
    }
    const double median = Median(times);
    std::printf("--expiring 30 over %zu kept names: %.1f ms, whole process (median of 5)\n",
                sizes.keptNames, median * 1000);
    bool ok = Check(listed, "the names within 30 days listed");
    if (sizes.checkTargets) ok &= Check(median <= 0.200, "at most 200 ms");
    return ok;
}

}  // namespace

int main() {
    const Sizes sizes = ChosenSizes();
    char pattern[] = "/tmp/tovrel-bench-store-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr) return 1;
    bool ok = Remember(sizes, folder);
    ok &= Expiring(sizes, folder);
    const std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) std::printf("could not remove %s\n", folder);
    return ok ? 0 : 1;
}
