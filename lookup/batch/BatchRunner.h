#pragma once

// Many names in one run: up to a number of lookups at once, each server asked at the pace and in
// input order, a throttled server waited out and its name asked again, and the results handed on
// in input order as soon as each one and those before it are ready. At most a window of results
// is held, so memory does not grow with the list. The runner owns its threads; the work of one
// name (a lookup and its rendering) is the caller's.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "NameLookup.h"
#include "NameSource.h"
#include "SocketApi.h"

// What one name's work gave.
struct NameResult {
    std::string out;             // for standard output
    std::string err;             // for standard error, after out
    std::string verdict;         // how the summary counts it ("registered", "unknown", ...)
    bool settled = false;        // the name got a verdict the run counts as success
    bool throttled = false;      // the server refused for query rate: ask again after a wait
    std::optional<std::chrono::seconds> retryAfter;  // the server's Retry-After, when it gave one
    // Work for the sink to do, in input order, before it writes out (keeping the record).
    std::function<void()> beforeOutput;
};

// A result as the sink is given it.
struct HandedResult {
    SourceLine line;
    NameResult result;
};

struct BatchSettings {
    int jobs = 8;
    std::chrono::steady_clock::duration pace = std::chrono::seconds(1);
    int tries = 3;             // of a name whose server throttles, in all
    // Results held at most; 0: four for each job, and room for two groups (together).
    std::size_t window = 0;
    // Results handed on together, so that the sink does its work for them at once (keeping their
    // records in one transaction): up to this many ready in order (at most half the window),
    // waiting at most `gather` after the first for the rest. 1: each as soon as it is ready.
    std::size_t together = 1;
    std::chrono::milliseconds gather{20};
    std::chrono::milliseconds progressEvery{250};
    // The time the pace and the waits for a throttled server are kept by, and the system calls
    // under the lookups' sockets.
    Clock* clock = &SystemClock();
    SocketApi* sockets = &SystemSocketApi();
};

struct BatchProgress {
    std::size_t done = 0;
    std::size_t total = 0;     // 0 when not known (names read from a pipe)
    std::size_t waiting = 0;   // names waiting for a throttled server
    Clock::TimePoint::duration elapsed{};
};

struct BatchSummary {
    std::size_t names = 0;
    std::size_t badLines = 0;
    std::map<std::string, std::size_t> verdicts;
    bool allSettled = true;     // every name settled and no bad line
    bool stopped = false;       // Stop() ended the run early
    // After a stop: the names taken from the source but not finished, in input order, and
    // whether the source may be read on for the names not yet taken (no read of it was under way).
    std::vector<SourceLine> notDone;
    bool sourceFree = true;
    std::size_t lastLine = 0;   // the line number of the last line taken from the source
    Clock::TimePoint::duration elapsed{};
};

class BatchRunner {
public:
    // One name's work, given the services to look it up with: their hooks keep the pace, and
    // their sockets refuse to connect once the run is stopped.
    using Work = std::function<NameResult(const std::string& name, const LookupServices& services)>;
    // Called from the thread that runs Run with the results handed on together, in input order;
    // each name or bad line comes once.
    using Sink = std::function<void(std::vector<HandedResult>& group)>;
    using ProgressSink = std::function<void(const BatchProgress& progress)>;

    BatchRunner(BatchSettings settings, Work work, Sink sink, ProgressSink progress = {});
    ~BatchRunner();

    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    // Runs to the end of the source, or until Stop. total: the number of names, 0 when not known.
    // After a stop it returns at once, every result finished by then handed on in input order
    // (the unfinished ones skipped and named in the summary); lookups still under way are left
    // to end on their own and their results dropped.
    // The workers share the source: one of them may still be reading it when a stop returns.
    BatchSummary Run(std::shared_ptr<NameSource> source, std::size_t total = 0);

    // No new queries from now on; Run returns soon. May be called from any thread.
    void Stop();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
