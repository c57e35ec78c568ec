#include "BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Pace.h"

namespace {

// The system's calls, but a connect fails once the run is stopped: no new query leaves. A connect
// is told before it is made and a send once it is made, so that the pace counts from the query
// actually sent rather than from the turn given before it (the resolver, the connect and a busy
// machine come in between).
class StoppableSockets final : public SocketApi {
public:
    StoppableSockets(const std::atomic<bool>& stopped, std::function<void()> connecting)
        : stopped_(stopped), connecting_(std::move(connecting)) {}
    int Socket(int d, int t, int p) override { return system_.Socket(d, t, p); }
    int Bind(int fd, const sockaddr* a, socklen_t l) override { return system_.Bind(fd, a, l); }
    int Connect(int fd, const sockaddr* a, socklen_t l) override {
        if (stopped_) {
            errno = ECANCELED;
            return -1;
        }
        if (connecting_) connecting_();
        return system_.Connect(fd, a, l);
    }
    ssize_t Send(int fd, const void* d, size_t s, int f) override {
        const ssize_t sent = system_.Send(fd, d, s, f);
        if (connecting_) connecting_();
        return sent;
    }
    ssize_t Recv(int fd, void* b, size_t s, int f) override { return system_.Recv(fd, b, s, f); }
    int Poll(pollfd* fds, nfds_t n, int t) override { return system_.Poll(fds, n, t); }
    int GetSockOpt(int fd, int lv, int n, void* v, socklen_t* l) override {
        return system_.GetSockOpt(fd, lv, n, v, l);
    }
    int Fcntl(int fd, int c, int a) override { return system_.Fcntl(fd, c, a); }
    int Shutdown(int fd, int how) override { return system_.Shutdown(fd, how); }
    int Close(int fd) override { return system_.Close(fd); }
    int GetAddrInfo(const char* n, const char* s, const addrinfo* h, addrinfo** r) override {
        return system_.GetAddrInfo(n, s, h, r);
    }
    void FreeAddrInfo(addrinfo* list) override { system_.FreeAddrInfo(list); }

private:
    const std::atomic<bool>& stopped_;
    std::function<void()> connecting_;
    SocketApi& system_ = SystemSocketApi();
};

}  // namespace

// Everything the workers share; they hold it too, so that a worker left behind by a stop still
// finds it after Run has returned.
struct BatchRunner::Shared {
    Shared(BatchSettings s, Work w, Sink k, ProgressSink p)
        : settings(std::move(s)), work(std::move(w)), sink(std::move(k)),
          progress(std::move(p)), pace(settings.pace) {}

    const BatchSettings settings;
    const Work work;
    const Sink sink;
    const ProgressSink progress;
    Clock& clock = SystemClock();

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stopped{false};
    Pace pace;
    NameSource* source = nullptr;
    bool sourceEnded = false;
    std::size_t taken = 0;    // names and bad lines taken from the source
    std::size_t handed = 0;   // results handed to the sink, in order
    std::size_t waiting = 0;  // names waiting for a throttled server
    std::map<std::size_t, HandedResult> ready;

    std::size_t Window() const {
        if (settings.window != 0) return settings.window;
        return std::max(4 * static_cast<std::size_t>(std::max(settings.jobs, 1)), 2 * settings.together);
    }

    // Results held back to be handed on together: the rest of the window keeps the jobs busy.
    std::size_t Together() const { return std::clamp<std::size_t>(settings.together, 1, Window() / 2); }

    // Blocks until the server may be asked, then counts it as asked.
    void TakeTurn(const std::string& server) {
        std::unique_lock lock(mutex);
        while (!stopped) {
            const Clock::TimePoint now = clock.Now();
            const Pace::Duration wait = pace.WaitBefore(server, now);
            if (wait == Pace::Duration::zero()) {
                pace.Started(server, now);
                return;
            }
            if (wait == Pace::UntilFinished)
                changed.wait(lock);
            else
                changed.wait_for(lock, wait);
        }
    }

    void EndTurn(const std::string& server) {
        {
            std::lock_guard lock(mutex);
            pace.Finished(server, clock.Now());
        }
        changed.notify_all();
    }

    NameResult LookUp(const std::string& name) {
        NameResult result;
        for (int attempt = 1;; ++attempt) {
            std::string lastServer;
            bool wasWaiting = attempt > 1;
            StoppableSockets attemptSockets(stopped, [&] {
                std::lock_guard lock(mutex);
                if (!lastServer.empty()) pace.Started(lastServer, clock.Now());
            });
            LookupServices services;
            services.sockets = &attemptSockets;
            services.clock = &clock;
            services.beforeContact = [&](const ServerContact& contact) {
                TakeTurn(contact.Key());
                lastServer = contact.Key();
                if (wasWaiting) {
                    std::lock_guard lock(mutex);
                    --waiting;
                    wasWaiting = false;
                }
            };
            services.afterContact = [&](const ServerContact& contact) { EndTurn(contact.Key()); };
            result = work(name, services);
            if (wasWaiting) {
                std::lock_guard lock(mutex);
                --waiting;
            }
            if (!result.throttled || attempt >= settings.tries || stopped) return result;
            {
                std::lock_guard lock(mutex);
                if (!lastServer.empty())
                    pace.Throttled(lastServer, clock.Now(),
                                   result.retryAfter ? std::optional<Pace::Duration>(*result.retryAfter)
                                                     : std::nullopt);
                ++waiting;
            }
            changed.notify_all();
        }
    }

    void Serve() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopped || sourceEnded || taken < handed + Window(); });
            if (stopped || sourceEnded) return;
            std::optional<SourceLine> line = source->Next();
            if (!line) {
                sourceEnded = true;
                changed.notify_all();
                return;
            }
            const std::size_t index = taken++;
            lock.unlock();
            NameResult result = line->bad ? NameResult{} : LookUp(line->name);
            lock.lock();
            ready.emplace(index, HandedResult{std::move(*line), std::move(result)});
            changed.notify_all();
        }
    }
};

BatchRunner::BatchRunner(BatchSettings settings, Work work, Sink sink, ProgressSink progress)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(work), std::move(sink),
                                       std::move(progress))) {}

BatchRunner::~BatchRunner() = default;

void BatchRunner::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
    }
    shared_->changed.notify_all();
}

BatchSummary BatchRunner::Run(NameSource& source, std::size_t total) {
    Shared& s = *shared_;
    BatchSummary summary;
    const Clock::TimePoint start = s.clock.Now();
    s.source = &source;
    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(s.settings.jobs, 1); ++i)
        workers.emplace_back([shared = shared_] { shared->Serve(); });

    std::unique_lock lock(s.mutex);
    auto progressNow = [&] {
        return BatchProgress{s.handed, total, s.waiting, s.clock.Now() - start};
    };
    auto reportProgress = [&] {
        if (!s.progress) return;
        const BatchProgress progress = progressNow();
        lock.unlock();
        s.progress(progress);
        lock.lock();
    };
    std::vector<HandedResult> group;
    Clock::TimePoint firstReady{};
    for (;;) {
        for (auto next = s.ready.find(s.handed + group.size());
             next != s.ready.end() && group.size() < s.Together();
             next = s.ready.find(s.handed + group.size())) {
            if (group.empty()) firstReady = s.clock.Now();
            group.push_back(std::move(next->second));
            s.ready.erase(next);
        }
        // Nothing more to wait for: the run is stopped, or every name taken is in the group.
        const bool last = s.stopped || (s.sourceEnded && s.handed + group.size() == s.taken);
        const Clock::TimePoint::duration held = s.clock.Now() - firstReady;
        if (!group.empty() && (group.size() >= s.Together() || last || held >= s.settings.gather)) {
            lock.unlock();
            for (const HandedResult& done : group) {
                if (done.line.bad) {
                    ++summary.badLines;
                    summary.allSettled = false;
                } else {
                    ++summary.names;
                    ++summary.verdicts[done.result.verdict];
                    if (!done.result.settled) summary.allSettled = false;
                }
            }
            s.sink(group);
            lock.lock();
            s.handed += group.size();
            group.clear();
            s.changed.notify_all();
            reportProgress();
            continue;
        }
        if (s.stopped || (s.sourceEnded && s.handed == s.taken)) break;
        if (!group.empty()) {
            s.changed.wait_for(lock, s.settings.gather - held);
        } else if (s.changed.wait_for(lock, s.settings.progressEvery) == std::cv_status::timeout) {
            reportProgress();
        }
    }
    summary.stopped = s.stopped;
    lock.unlock();
    for (std::thread& worker : workers) {
        // A stopped run does not wait for a lookup under way; the worker keeps the shared state.
        if (summary.stopped)
            worker.detach();
        else
            worker.join();
    }
    summary.elapsed = s.clock.Now() - start;
    return summary;
}
