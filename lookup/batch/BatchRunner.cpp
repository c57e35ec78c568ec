#include "BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Pace.h"

namespace {

// The given calls, but a connect fails once the run is stopped: no new query leaves. A connect
// is told before it is made and a send once it is made, so that the pace counts from the query
// actually sent rather than from the turn given before it (the resolver, the connect and a busy
// machine come in between).
class StoppableSockets final : public SocketApi {
public:
    StoppableSockets(SocketApi& under, const std::atomic<bool>& stopped, std::function<void()> connecting)
        : under_(under), stopped_(stopped), connecting_(std::move(connecting)) {}
    int Socket(int d, int t, int p) override { return under_.Socket(d, t, p); }
    int Bind(int fd, const sockaddr* a, socklen_t l) override { return under_.Bind(fd, a, l); }
    int Connect(int fd, const sockaddr* a, socklen_t l) override {
        if (stopped_) {
            errno = ECANCELED;
            return -1;
        }
        if (connecting_) connecting_();
        return under_.Connect(fd, a, l);
    }
    ssize_t Send(int fd, const void* d, size_t s, int f) override {
        const ssize_t sent = under_.Send(fd, d, s, f);
        if (connecting_) connecting_();
        return sent;
    }
    ssize_t Recv(int fd, void* b, size_t s, int f) override { return under_.Recv(fd, b, s, f); }
    int Poll(pollfd* fds, nfds_t n, int t) override { return under_.Poll(fds, n, t); }
    int GetSockOpt(int fd, int lv, int n, void* v, socklen_t* l) override {
        return under_.GetSockOpt(fd, lv, n, v, l);
    }
    int Fcntl(int fd, int c, int a) override { return under_.Fcntl(fd, c, a); }
    int Shutdown(int fd, int how) override { return under_.Shutdown(fd, how); }
    int Close(int fd) override { return under_.Close(fd); }
    int GetAddrInfo(const char* n, const char* s, const addrinfo* h, addrinfo** r) override {
        return under_.GetAddrInfo(n, s, h, r);
    }
    void FreeAddrInfo(addrinfo* list) override { under_.FreeAddrInfo(list); }

private:
    SocketApi& under_;
    const std::atomic<bool>& stopped_;
    std::function<void()> connecting_;
};

}  // namespace

// Everything the workers share; they hold it too, so that a worker left behind by a stop still
// finds it after Run has returned.
//
// Each kind of wait has a condition of its own, so that an event wakes only a thread it concerns:
// idle workers wait for a name to take (work), the thread that hands results on for the next
// one in order (results), and a name waiting for its turn at a server on its own (Waiter::turn).
struct BatchRunner::Shared {
    Shared(BatchSettings s, Work w, Sink k, ProgressSink p)
        : settings(std::move(s)), work(std::move(w)), sink(std::move(k)),
          progress(std::move(p)), clock(*settings.clock), pace(settings.pace) {}

    // A name waiting for its turn at a server.
    struct Waiter {
        std::condition_variable turn;
        bool behindEarlier = false;  // waits for an earlier name to reach its first server
    };

    const BatchSettings settings;
    const Work work;
    const Sink sink;
    const ProgressSink progress;
    Clock& clock;

    std::mutex mutex;
    std::condition_variable workToTake;
    std::condition_variable resultReady;
    std::atomic<bool> stopped{false};
    Pace pace;
    std::shared_ptr<NameSource> source;
    bool reading = false;     // a worker is reading the source, outside the lock
    bool sourceEnded = false;
    std::size_t taken = 0;    // names and bad lines taken from the source
    std::size_t lastLine = 0;
    std::size_t handed = 0;   // results handed to the sink, in order
    std::size_t wanted = 0;   // the result the handing thread waits for
    std::size_t waiting = 0;  // names waiting for a throttled server
    std::map<std::size_t, HandedResult> ready;
    std::map<std::size_t, SourceLine> underWay;  // names taken and not finished
    // Names taken that have not yet come to their first server: a later name waits for them, so
    // that each server is asked in input order.
    std::set<std::size_t> undecided;
    // By server, the names waiting for a turn there, by input index.
    std::map<std::string, std::map<std::size_t, Waiter*>> queues;

    std::size_t Window() const {
        if (settings.window != 0) return settings.window;
        return std::max(4 * static_cast<std::size_t>(std::max(settings.jobs, 1)), 2 * settings.together);
    }

    // Results held back to be handed on together: the rest of the window keeps the jobs busy.
    std::size_t Together() const { return std::clamp<std::size_t>(settings.together, 1, Window() / 2); }

    bool MayRead() const { return !reading && taken < handed + Window(); }

    // The name is no longer undecided; the heads of the queues that waited only for it may go.
    void Decided(std::size_t index) {
        if (undecided.erase(index) == 0) return;
        const std::size_t first = undecided.empty() ? SIZE_MAX : *undecided.begin();
        if (first < index) return;
        for (auto& [server, queue] : queues) {
            auto [headIndex, head] = *queue.begin();
            if (head->behindEarlier && headIndex < first) head->turn.notify_one();
        }
    }

    // Blocks until the server may be asked by this name, then counts it as asked: the earliest
    // name waiting at a server goes first, once every earlier name has come to its own first
    // server, and once the pace allows.
    void TakeTurn(std::size_t index, const std::string& server, Waiter& me) {
        std::unique_lock lock(mutex);
        Decided(index);
        auto queue = queues.try_emplace(server).first;
        queue->second.emplace(index, &me);
        while (!stopped) {
            me.behindEarlier = false;
            if (queue->second.begin()->first != index) {
                me.turn.wait(lock);
                continue;
            }
            if (!undecided.empty() && *undecided.begin() < index) {
                me.behindEarlier = true;
                me.turn.wait(lock);
                continue;
            }
            const Clock::TimePoint now = clock.Now();
            const Pace::Duration wait = pace.WaitBefore(server, now);
            if (wait == Pace::Duration::zero()) {
                pace.Started(server, now);
                break;
            }
            if (wait == Pace::UntilFinished)
                me.turn.wait(lock);
            else
                clock.WaitUntil(me.turn, lock, now + wait);
        }
        queue->second.erase(index);
        if (queue->second.empty()) queues.erase(queue);
    }

    void EndTurn(const std::string& server) {
        std::lock_guard lock(mutex);
        pace.Finished(server, clock.Now());
        if (auto queue = queues.find(server); queue != queues.end())
            queue->second.begin()->second->turn.notify_one();
    }

    NameResult LookUp(std::size_t index, const std::string& name) {
        NameResult result;
        Waiter me;
        for (int attempt = 1;; ++attempt) {
            std::string lastServer;
            bool wasWaiting = attempt > 1;
            StoppableSockets attemptSockets(*settings.sockets, stopped, [&] {
                std::lock_guard lock(mutex);
                if (!lastServer.empty()) pace.Started(lastServer, clock.Now());
            });
            LookupServices services;
            services.sockets = &attemptSockets;
            services.clock = &clock;
            services.beforeContact = [&](const ServerContact& contact) {
                TakeTurn(index, contact.Key(), me);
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
            std::lock_guard lock(mutex);
            if (!lastServer.empty())
                pace.Throttled(lastServer, clock.Now(),
                               result.retryAfter ? std::optional<Pace::Duration>(*result.retryAfter)
                                                 : std::nullopt);
            ++waiting;
        }
    }

    void Serve() {
        std::unique_lock lock(mutex);
        for (;;) {
            workToTake.wait(lock, [&] { return stopped || sourceEnded || MayRead(); });
            if (stopped || sourceEnded) return;
            // A pipe may take its time: the source is read outside the lock, one reader at a time.
            reading = true;
            lock.unlock();
            std::optional<SourceLine> line = source->Next();
            lock.lock();
            reading = false;
            if (stopped) return;
            if (!line) {
                sourceEnded = true;
                workToTake.notify_all();
                resultReady.notify_one();
                return;
            }
            const std::size_t index = taken++;
            lastLine = line->number;
            if (!line->bad) {
                undecided.insert(index);
                underWay.emplace(index, *line);
            }
            if (MayRead()) workToTake.notify_one();
            lock.unlock();
            NameResult result = line->bad ? NameResult{} : LookUp(index, line->name);
            lock.lock();
            // After a stop a result is not finished work: the stop may have cut its lookup off.
            if (stopped) return;
            Decided(index);
            underWay.erase(index);
            ready.emplace(index, HandedResult{std::move(*line), std::move(result)});
            if (index == wanted) resultReady.notify_one();
        }
    }

    void Stop() {
        std::lock_guard lock(mutex);
        stopped = true;
        for (auto& [server, queue] : queues)
            for (auto& [index, waiter] : queue) waiter->turn.notify_one();
        workToTake.notify_all();
        resultReady.notify_all();
    }
};

BatchRunner::BatchRunner(BatchSettings settings, Work work, Sink sink, ProgressSink progress)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(work), std::move(sink),
                                       std::move(progress))) {}

BatchRunner::~BatchRunner() = default;

void BatchRunner::Stop() { shared_->Stop(); }

BatchSummary BatchRunner::Run(std::shared_ptr<NameSource> source, std::size_t total) {
    Shared& s = *shared_;
    BatchSummary summary;
    const Clock::TimePoint start = s.clock.Now();
    s.source = std::move(source);
    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(s.settings.jobs, 1); ++i)
        workers.emplace_back([shared = shared_] { shared->Serve(); });

    std::unique_lock lock(s.mutex);
    Clock::TimePoint lastProgress = start;
    auto reportProgress = [&] {
        lastProgress = s.clock.Now();
        if (!s.progress) return;
        const BatchProgress progress{s.handed, total, s.waiting, lastProgress - start};
        lock.unlock();
        s.progress(progress);
        lock.lock();
    };
    std::vector<HandedResult> group;
    auto handOn = [&] {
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
        if (s.MayRead()) s.workToTake.notify_one();
    };
    Clock::TimePoint firstReady{};
    for (;;) {
        for (auto next = s.ready.find(s.handed + group.size());
             next != s.ready.end() && group.size() < s.Together();
             next = s.ready.find(s.handed + group.size())) {
            if (group.empty()) firstReady = s.clock.Now();
            group.push_back(std::move(next->second));
            s.ready.erase(next);
        }
        if (s.stopped) break;
        // Nothing more to wait for: every name taken is in the group.
        const bool last = s.sourceEnded && s.handed + group.size() == s.taken;
        const Clock::TimePoint now = s.clock.Now();
        if (!group.empty() && (group.size() >= s.Together() || last || now - firstReady >= s.settings.gather)) {
            handOn();
            reportProgress();
            continue;
        }
        if (s.sourceEnded && s.handed == s.taken) break;
        s.wanted = s.handed + group.size();
        if (!group.empty()) {
            s.clock.WaitUntil(s.resultReady, lock, firstReady + s.settings.gather);
        } else if (s.progress) {
            s.clock.WaitUntil(s.resultReady, lock, lastProgress + s.settings.progressEvery);
            if (s.clock.Now() - lastProgress >= s.settings.progressEvery) reportProgress();
        } else {
            s.resultReady.wait(lock);
        }
    }
    summary.stopped = s.stopped;
    if (summary.stopped) {
        // What was finished is handed on all the same, in order, past the names still under way.
        for (auto next = s.ready.begin(); !group.empty() || next != s.ready.end(); next = s.ready.begin()) {
            while (next != s.ready.end() && group.size() < s.Together()) {
                group.push_back(std::move(next->second));
                next = s.ready.erase(next);
            }
            handOn();
        }
        for (auto& [index, line] : s.underWay) summary.notDone.push_back(line);
        summary.sourceFree = !s.reading;
    }
    summary.lastLine = s.lastLine;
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
