#include "WhoisQueryBatch.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "BatchRunner.h"
#include "ByteStreams.h"
#include "NameSource.h"
#include "NameVerdict.h"
#include "QueryReport.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryStore.h"
#include "WhoisQueryUsage.h"

namespace {

using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

std::string Program() { return WhoisQueryProgram; }

// One name's lookup, rendered as the single-name tool would print it.
NameResult LookUpName(const WhoisQueryOptions& options, const std::string& typed,
                      const LookupServices& runnerServices, RunStore* store) {
    std::string err;
    const std::string name = NameToAsk(options, typed, err);
    if (!err.empty()) err += '\n';
    LookupRequest request = LookupRequestFor(options, name);
    // The runner waits out a throttled server itself, without holding a job.
    request.rdapSettings.https.retryTooManyRequests = false;
    // The record gives each name's verdict, whatever the output form.
    request.readRecord = true;
    request.charset = options.charset;
    LookupServices services = runnerServices;
    services.onMessage = [&err](const LookupMessage& message) { err += MessageLine(message); };
    if (options.verbose)
        services.beforeContact = [&err, &runnerServices](const ServerContact& contact) {
            runnerServices.beforeContact(contact);
            err += ContactReport(contact);
        };
    LookupAnswer answer = RunLookup(request, services);
    answer.record.query = typed;
    const NameVerdict verdict = VerdictOf(answer);
    RunStore::Visit visit;
    if (store) visit = store->Meet(answer);

    NameResult result;
    // Kept by the thread that prints, in input order, with the others printed together, just
    // before their output.
    std::shared_ptr<const KeptRecord> kept;
    if (visit.toKeep) {
        kept = std::make_shared<const KeptRecord>(std::move(*visit.toKeep));
        result.beforeOutput = [store, kept] { store->Hold(kept); };
    }
    result.verdict = verdict.name;
    result.settled = verdict.settled;
    result.throttled = verdict.throttled;
    result.retryAfter = verdict.retryAfter;
    const bool failed = answer.outcome != LookupOutcome::Answered &&
                        answer.outcome != LookupOutcome::Planned;
    PrintedAnswer printed = PrintAnswer(std::move(answer), options, kept ? &kept->recordJson : nullptr);
    if (options.store.changes) printed.out = WithComparison(std::move(printed.out), visit.comparison, options.output);
    for (const LookupMessage& message : printed.after) err += MessageLine(message);
    // A failed name's messages are its output, under its heading, so that the text tells every
    // name's fate; notes beside an answer stay on standard error.
    if (failed && !PrintsRecord(options.output)) {
        result.out = OwnTextForStandardOutput(std::move(err));
    } else {
        result.out = std::move(printed.out);
        result.err = std::move(err);
    }
    return result;
}

// The line kept up to date on a terminal: "12/100 names, 3.4/s, 2 waiting for a throttled
// server, about 26 s left".
std::string ProgressLine(const BatchProgress& progress) {
    const double seconds = Seconds(progress.elapsed).count();
    const double rate = seconds > 0 ? progress.done / seconds : 0;
    char text[160];
    int length = std::snprintf(text, sizeof text, "%zu", progress.done);
    if (progress.total != 0) length += std::snprintf(text + length, sizeof text - length, "/%zu", progress.total);
    length += std::snprintf(text + length, sizeof text - length, " names, %.1f/s", rate);
    if (progress.waiting != 0)
        length += std::snprintf(text + length, sizeof text - length,
                                ", %zu waiting for a throttled server", progress.waiting);
    if (progress.total != 0 && rate > 0 && progress.done < progress.total)
        std::snprintf(text + length, sizeof text - length, ", about %.0f s left",
                      std::ceil((progress.total - progress.done) / rate));
    return text;
}

// "tovrel-whois-query: 100 names in 12.3 s: 97 answered, 3 unknown; 1 bad line"
std::string SummaryLine(const BatchSummary& summary) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", Seconds(summary.elapsed).count());
    std::string line = Program() + ": " + std::to_string(summary.names) +
                       (summary.names == 1 ? " name" : " names") + " in " + seconds + " s";
    const char* separator = ": ";
    for (const auto& [verdict, count] : summary.verdicts) {
        line += separator + std::to_string(count) + " " + verdict;
        separator = ", ";
    }
    if (summary.badLines != 0)
        line += "; " + std::to_string(summary.badLines) +
                (summary.badLines == 1 ? " bad line" : " bad lines");
    if (summary.stopped) line += "; interrupted";
    return line + "\n";
}

// Where the names come from, and how many there are when that can be told without keeping them.
struct Names {
    std::shared_ptr<NameSource> source;
    std::size_t total = 0;
    std::string label;  // for bad-line messages: the file's name, or "argument"
    std::FILE* file = nullptr;
    // The names not yet taken can be read on after a stop: a list, or a file that holds still.
    bool readableToTheEnd = true;
};

std::optional<Names> OpenNames(const WhoisQueryOptions& options) {
    Names names;
    if (!options.batch) {
        names.source = std::make_unique<ListSource>(options.names);
        names.total = options.names.size();
        names.label = "argument";
        return names;
    }
    const bool standardInput = *options.batch == "-";
    names.file = standardInput ? stdin : std::fopen(options.batch->c_str(), "r");
    names.label = standardInput ? "standard input" : EscapedBytes(*options.batch);
    if (names.file == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", WhoisQueryProgram, names.label.c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    // A regular file is counted first for the progress line; a pipe is read once, as it comes.
    struct stat status {};
    const bool regular = ::fstat(::fileno(names.file), &status) == 0 && S_ISREG(status.st_mode);
    names.readableToTheEnd = regular;
    if (::isatty(STDERR_FILENO) == 1 && regular) {
        const long start = std::ftell(names.file);
        names.total = CountNames(names.file);
        std::clearerr(names.file);
        std::fseek(names.file, start, SEEK_SET);
    }
    names.source = std::make_unique<FileSource>(names.file);
    return names;
}

// After an interrupt, the names not done under one heading on standard error, one a line, so
// that they can be run again: those under way, then those not yet read (read on when the source
// holds still; a pipe is named from the line where it was left).
void PrintNotDone(const BatchSummary& summary, Names& names) {
    std::vector<std::string> notDone;
    for (const SourceLine& line : summary.notDone) notDone.push_back(line.name);
    const bool readOn = summary.sourceFree && names.readableToTheEnd;
    if (readOn)
        while (std::optional<SourceLine> line = names.source->Next())
            if (!line->bad) notDone.push_back(line->name);
    std::string text = Program() + ": not done (" + std::to_string(notDone.size()) +
                       (notDone.size() == 1 ? " name" : " names");
    if (!readOn)
        text += ", then " + names.label + " from line " + std::to_string(summary.lastLine + 1);
    text += "):\n";
    for (const std::string& name : notDone) text += name + "\n";
    (void)WriteWhole(STDERR_FILENO, text);
}

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    return signals;
}

// Blocked before any thread starts (the store's log folder has one), as a thread made later
// inherits the mask: a thread that did not block them would die of SIGTERM, or drop a SIGINT
// that the shell ignores for a background job.
void BlockStopSignals() {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// SIGINT and SIGTERM are taken by one thread of their own, which stops the run; the others never
// see them. SIGUSR1 ends that thread when the run ends by itself.
class StopOnSignals {
public:
    explicit StopOnSignals(BatchRunner& runner) : signals_(StopSignals()) {
        BlockStopSignals();
        thread_ = std::thread([this, &runner] {
            int signal = 0;
            while (sigwait(&signals_, &signal) == 0) {
                if (signal == SIGUSR1) return;
                caught_ = signal;
                runner.Stop();
                return;
            }
        });
    }
    ~StopOnSignals() {
        if (caught_ == 0) pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }
    int Caught() const { return caught_; }

private:
    sigset_t signals_;
    std::atomic<int> caught_{0};
    std::thread thread_;
};

}  // namespace

int RunBatch(const WhoisQueryOptions& options) {
    BlockStopSignals();
    std::optional<Names> names = OpenNames(options);
    if (!names) return 1;
    const bool progressShown = ::isatty(STDERR_FILENO) == 1;
    const bool outputOnTerminal = ::isatty(STDOUT_FILENO) == 1;
    bool progressOnScreen = false;
    Clock::TimePoint::duration lastDrawn{};
    auto eraseProgress = [&] {
        if (progressOnScreen) (void)WriteWhole(STDERR_FILENO, "\r\x1b[K");
        progressOnScreen = false;
    };

    std::optional<RunStore> store;
    if (options.store.Used()) store.emplace(options.store);

    BatchSettings settings;
    settings.jobs = options.jobs;
    settings.pace = std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(options.pace));
    // Each commit writes the pages it touches again, the indexes' among them: the names printed
    // together share one. A name's output waits at most the gather time for the rest of its group.
    if (options.store.remember) {
        settings.together = 256;
        settings.gather = 50ms;
    }
    bool first = true;
    bool outputFailed = false;
    // With a store, a reader that goes is met as EPIPE rather than SIGPIPE, so that the store is
    // closed (no -wal or -shm left) before the run ends as SIGPIPE would have ended it.
    bool readerGone = false;
    if (store) std::signal(SIGPIPE, SIG_IGN);
    BatchRunner* self = nullptr;
    BatchRunner runner(
        settings,
        [&options, &store](const std::string& name, const LookupServices& services) {
            return LookUpName(options, name, services, store ? &*store : nullptr);
        },
        [&](std::vector<HandedResult>& group) {
            for (const HandedResult& handed : group)
                if (handed.result.beforeOutput) handed.result.beforeOutput();
            if (store) store->KeepHeld();
            for (const HandedResult& handed : group) {
                const SourceLine& line = handed.line;
                const NameResult& result = handed.result;
                // The progress line gives way to whatever is written to the terminal it is on.
                if (line.bad || !result.err.empty() || outputOnTerminal) eraseProgress();
                if (line.bad) {
                    (void)WriteWhole(STDERR_FILENO, Program() + ": " + names->label + " " +
                                                        std::to_string(line.number) +
                                                        ": a control character in the name; skipped\n");
                    continue;
                }
                // JSON Lines stand alone; the text forms are headed as head(1) heads files.
                std::string text;
                if (options.output != OutputForm::Json) {
                    text = first ? "" : "\n";
                    text += OwnTextForStandardOutput("==> " + line.name + " <==\n");
                }
                first = false;
                text += result.out;
                if (!result.out.empty() && !result.out.ends_with('\n')) text += '\n';
                // Nothing more can be shown: no more names are asked.
                if (!outputFailed && !PrintOutput(text)) {
                    outputFailed = true;
                    readerGone = errno == EPIPE;
                    self->Stop();
                }
                if (!result.err.empty()) (void)WriteWhole(STDERR_FILENO, result.err);
            }
        },
        [&](const BatchProgress& progress) {
            if (!progressShown) return;
            // A long fast run redraws about ten times a second, not once a name.
            const bool last = progress.total != 0 && progress.done == progress.total;
            if (progressOnScreen && !last && progress.elapsed - lastDrawn < 100ms) return;
            lastDrawn = progress.elapsed;
            (void)WriteWhole(STDERR_FILENO, "\r" + ProgressLine(progress) + "\x1b[K");
            progressOnScreen = true;
        });

    self = &runner;
    BatchSummary summary;
    int caught = 0;
    {
        StopOnSignals signals(runner);
        summary = runner.Run(names->source, names->total);
        caught = signals.Caught();
    }
    eraseProgress();
    if (caught != 0) {
        PrintNotDone(summary, *names);
    } else if (outputFailed) {
        summary.stopped = false;  // not an interrupt: the message said why
    }
    if (!readerGone) (void)WriteWhole(STDERR_FILENO, SummaryLine(summary));
    // What was handed on is kept before a stop ends the run.
    const bool allKept = !store || store->Finish();
    // Lookups cut off by the stop may still be under way: they are not waited for, and the
    // store is closed first so that no -wal or -shm is left beside it.
    if (caught != 0 || outputFailed) {
        if (store) store->Close();
        if (readerGone) {
            std::signal(SIGPIPE, SIG_DFL);
            ::raise(SIGPIPE);
        }
        std::_Exit(caught != 0 ? 128 + caught : 1);
    }
    if (names->file != nullptr && names->file != stdin) std::fclose(names->file);
    return summary.allSettled && !outputFailed && allKept ? 0 : 1;
}
