/*
 * Tests BatchRunner with work functions that wait on Gates, count contacts per server or answer
 * throttled, checking that results come out in input order and in groups, that each server is
 * asked alone, in order and at the pace, that throttled names are retried, that bad lines and the
 * window are kept, and that Stop ends a run at once. VirtualClock lets the pace and back-offs pass
 * without real sleeping, and Quick sets the pace to zero where it is not under test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BatchRunner.h"
#include "Pace.h"

namespace {

using namespace std::chrono_literals;

// A flag threads wait on, set once.
class Gate {
public:
    // Wakes the waiters before it lets go of the lock: a waiter may end the test as it wakes.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }
    bool WaitFor(std::chrono::seconds most) {
        std::unique_lock lock(mutex_);
        // False only when the gate stayed shut for the whole span, so a test can fail instead of
        // hanging.
        return changed_.wait_for(lock, most, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("n" + std::to_string(i));
    return names;
}

// A settled result whose out is the name and a newline, counted as "answered".
NameResult Settled(const std::string& name) { return {name + "\n", {}, "answered", true, false, {}}; }

// Calls the hooks as a lookup would around a connection to server.
void ContactServer(const LookupServices& services, const std::string& server) {
    ServerContact contact;
    contact.host = server;
    services.beforeContact(contact);
    services.afterContact(contact);
}

// A sink that takes the results one by one.
BatchRunner::Sink EachResult(std::function<void(const SourceLine&, const NameResult&)> take) {
    return [take](std::vector<HandedResult>& group) {
        for (const HandedResult& handed : group) take(handed.line, handed.result);
    };
}

// Time that passes only when someone waits: a wait until a time moves the clock there at once, so
// that the pace and the waits for a throttled server take no real time.
class VirtualClock final : public Clock {
public:
    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void SleepUntil(TimePoint time) override { MoveTo(time); }
    void WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>&, TimePoint time) override {
        MoveTo(time);
    }

private:
    void MoveTo(TimePoint time) {
        std::lock_guard lock(mutex_);
        // max keeps the clock from going back when a waiter asks for a time already past, so Now
        // never decreases.
        now_ = std::max(now_, time);
    }
    std::mutex mutex_;
    TimePoint now_ = TimePoint() + std::chrono::hours(1);
};

BatchSettings Quick(int jobs) {
    BatchSettings settings;
    settings.jobs = jobs;
    settings.pace = 0s;
    return settings;
}

}  // namespace

TEST(BatchRunner, ResultsComeInInputOrderWhateverOrderTheyFinishIn) {
    constexpr int Count = 4;
    std::map<std::string, Gate> gates;
    // operator[] builds each closed Gate in place; the map is not changed after this, so workers
    // look gates up with at() without a lock.
    for (const std::string& name : Names(Count)) gates[name];
    std::vector<std::string> order;
    BatchRunner runner(
        Quick(Count), [&](const std::string& name, const LookupServices&) {
            gates.at(name).Wait();
            return Settled(name);
        },
        EachResult([&](const SourceLine& line, const NameResult& result) {
            order.push_back(line.name + "=" + result.out);
        }));
    auto source = std::make_shared<ListSource>(Names(Count));
    std::thread run([&] { runner.Run(source, Count); });
    // Opened from last to first, so later names may finish first, yet the sink must still see n0
    // first.
    for (int i = Count - 1; i >= 0; --i) gates.at("n" + std::to_string(i)).Open();
    run.join();
    EXPECT_EQ(order, (std::vector<std::string>{"n0=n0\n", "n1=n1\n", "n2=n2\n", "n3=n3\n"}));
}

TEST(BatchRunner, ResultsReadyTogetherAreHandedOnInGroupsInInputOrder) {
    BatchSettings settings = Quick(7);
    settings.together = 3;
    settings.gather = 1h;  // only a full group or the end of the run closes one
    std::vector<std::vector<std::string>> groups;
    BatchRunner runner(
        settings, [](const std::string& name, const LookupServices&) { return Settled(name); },
        [&](std::vector<HandedResult>& group) {
            groups.emplace_back();
            for (const HandedResult& handed : group) groups.back().push_back(handed.line.name);
        });
    auto source = std::make_shared<ListSource>(Names(7));
    EXPECT_EQ(runner.Run(source).names, 7u);
    // Seven names in groups of three: two full groups, and the one left over is handed on when the
    // run ends.
    EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"n0", "n1", "n2"}, {"n3", "n4", "n5"}, {"n6"}}));
}

TEST(BatchRunner, AGroupWaitsForItsRestNoLongerThanTheGatherTime) {
    BatchSettings settings = Quick(2);
    settings.together = 10;
    settings.gather = 20ms;
    Gate firstHanded;
    bool secondWaitedInVain = false;
    std::vector<std::size_t> sizes;
    BatchRunner runner(
        settings,
        [&](const std::string& name, const LookupServices&) {
            // The second name ends only once the first has been handed on alone.
            if (name == "n1") secondWaitedInVain = !firstHanded.WaitFor(30s);
            return Settled(name);
        },
        [&](std::vector<HandedResult>& group) {
            sizes.push_back(group.size());
            firstHanded.Open();
        });
    auto source = std::make_shared<ListSource>(Names(2));
    runner.Run(source);
    EXPECT_FALSE(secondWaitedInVain);
    // Sizes 1 and 1: n0 went alone once the 20ms gather ran out, since n1 could not end before
    // that.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1}));
}

TEST(BatchRunner, NoServerEverHasTwoConnectionsAtOnce) {
    std::mutex mutex;
    std::map<std::string, int> open;
    std::map<std::string, int> most;
    BatchRunner runner(
        Quick(8),
        [&](const std::string& name, const LookupServices& services) {
            ServerContact contact;
            // Both spellings must count as one server; the checks on "a.example" below rely on
            // Key() giving them one key.
            contact.host = name.size() % 2 ? "A.example" : "a.example";  // one server, any case
            // n7, n17, n27 and n37 go to a second server.
            if (name.back() == '7') contact.host = "b.example";
            services.beforeContact(contact);
            {
                std::lock_guard lock(mutex);
                int& now = open[contact.Key()];
                // now counts the connections open at this moment; most keeps the highest count
                // seen per server.
                most[contact.Key()] = std::max(most[contact.Key()], ++now);
            }
            // Yielding while open widens the span in which a second connection to the same server
            // would overlap.
            std::this_thread::yield();
            {
                std::lock_guard lock(mutex);
                --open[contact.Key()];
            }
            services.afterContact(contact);
            return Settled(name);
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    auto source = std::make_shared<ListSource>(Names(40));
    BatchSummary summary = runner.Run(source);
    EXPECT_EQ(summary.names, 40u);
    EXPECT_TRUE(summary.allSettled);
    // With eight jobs and no pace, any overlap at one server would push its peak above 1.
    EXPECT_EQ(most["a.example"], 1);
    EXPECT_EQ(most["b.example"], 1);
}

TEST(BatchRunner, AThrottledNameIsAskedAgainThreeTriesInAll) {
    std::mutex mutex;
    std::map<std::string, int> tries;
    BatchRunner runner(
        Quick(2),
        [&](const std::string& name, const LookupServices& services) {
            ContactServer(services, "slow.example");
            int attempt;
            {
                std::lock_guard lock(mutex);
                attempt = ++tries[name];
            }
            // once is throttled only on its first try, always on every try, never on none.
            const bool throttled = name == "always" || (name == "once" && attempt == 1);
            NameResult result = Settled(name);
            if (throttled) result = {"", "", "throttled", false, true, 0s};
            return result;
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    auto source = std::make_shared<ListSource>(std::vector<std::string>{"once", "always", "never"});
    BatchSummary summary = runner.Run(source);
    // Three tries in all: always is asked three times and then counted throttled, while once
    // settles on its second.
    EXPECT_EQ(tries["once"], 2);
    EXPECT_EQ(tries["always"], 3);
    EXPECT_EQ(tries["never"], 1);
    EXPECT_EQ(summary.verdicts, (std::map<std::string, std::size_t>{{"answered", 2}, {"throttled", 1}}));
    EXPECT_FALSE(summary.allSettled);
}

TEST(BatchRunner, ABadLineIsHandedOnInItsPlaceAndFailsTheRun) {
    std::vector<std::string> order;
    BatchRunner runner(
        Quick(3), [](const std::string& name, const LookupServices&) { return Settled(name); },
        EachResult([&](const SourceLine& line, const NameResult&) {
            order.push_back((line.bad ? "bad:" : "") + line.name);
        }));
    // '\x01' is below 0x20, so ReadNameLine marks b's line bad.
    auto source = std::make_shared<ListSource>(std::vector<std::string>{"a", "b\x01", "c"});
    BatchSummary summary = runner.Run(source);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "bad:b\x01", "c"}));
    // A bad line counts in badLines, not in names, and is never asked, yet it still fails the run.
    EXPECT_EQ(summary.names, 2u);
    EXPECT_EQ(summary.badLines, 1u);
    EXPECT_FALSE(summary.allSettled);
}

TEST(BatchRunner, NamesAreTakenOnlyAWindowAheadOfTheOutput) {
    // A source that counts how far it was read.
    class Counting final : public NameSource {
    public:
        std::optional<SourceLine> Next() override {
            ++read;
            return SourceLine{"n" + std::to_string(read), read, false};
        }
        std::size_t read = 0;
    };
    auto source = std::make_shared<Counting>();
    Gate first;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t finished = 0;
    BatchSettings settings = Quick(2);
    settings.window = 3;
    BatchRunner* self = nullptr;
    std::size_t handed = 0;
    BatchRunner runner(
        settings,
        [&](const std::string& name, const LookupServices&) {
            if (name == "n1") first.Wait();
            {
                std::lock_guard lock(mutex);
                ++finished;
            }
            changed.notify_all();
            return Settled(name);
        },
        EachResult([&](const SourceLine&, const NameResult&) {
            // The source never ends, so the run is stopped after ten results.
            if (++handed == 10) self->Stop();
        }));
    self = &runner;
    std::thread run([&] { runner.Run(source); });
    {
        // n2 and n3 are done while n1 holds the output back.
        std::unique_lock lock(mutex);
        // Waits until two names besides n1 have finished while n1 still holds the output back.
        changed.wait(lock, [&] { return finished >= 2; });
    }
    // With a window of 3 and n1 unfinished, no more than three names may have been taken.
    EXPECT_LE(source->read, 3u);
    first.Open();
    run.join();
    EXPECT_GE(handed, 10u);
}

TEST(BatchRunner, AStopEndsTheRunAtOnceWithoutNewQueries) {
    Gate started;
    Gate release;
    Gate returned;
    int connectError = 0;
    std::vector<std::string> handed;
    std::set<std::string> asked;
    std::mutex mutex;
    BatchRunner runner(
        Quick(1),
        [&](const std::string& name, const LookupServices& services) {
            {
                std::lock_guard lock(mutex);
                asked.insert(name);
            }
            if (name == "n1") {
                started.Open();
                release.Wait();
                errno = 0;
                // Connect on the run's sockets after the stop must fail with ECANCELED instead of
                // reaching the system.
                if (services.sockets->Connect(-1, nullptr, 0) != 0) connectError = errno;
                returned.Open();
            }
            return Settled(name);
        },
        EachResult([&](const SourceLine& line, const NameResult&) { handed.push_back(line.name); }));
    auto source = std::make_shared<ListSource>(Names(5));
    std::thread stopper([&] {
        started.Wait();
        runner.Stop();
    });
    BatchSummary summary = runner.Run(source);
    stopper.join();
    EXPECT_TRUE(summary.stopped);
    // Only n0 was handed on: n1 was under way at the stop, and its result is dropped.
    EXPECT_EQ(handed, std::vector<std::string>{"n0"});
    release.Open();
    returned.Wait();
    EXPECT_EQ(connectError, ECANCELED);
    std::lock_guard lock(mutex);
    // The one job was busy with n1 when the stop came, so n2 to n4 were never asked.
    EXPECT_EQ(asked, (std::set<std::string>{"n0", "n1"}));
}

TEST(BatchRunner, EachServerIsAskedInInputOrderAtThePace) {
    // Every name at one server, every job waiting there at once; some names take longer to come
    // to their server than the names after them.
    constexpr int Count = 24;
    VirtualClock clock;
    BatchSettings settings = Quick(Count);
    settings.pace = 1s;
    settings.clock = &clock;
    std::mutex mutex;
    std::vector<std::string> asked;
    std::vector<Clock::TimePoint> times;
    BatchRunner runner(
        settings,
        [&](const std::string& name, const LookupServices& services) {
            // Delays by the name's last digit, so a later name can reach the server before an
            // earlier one; the runner must still let them in in input order.
            for (int i = 0; i < (name.back() - '0') * 50; ++i) std::this_thread::yield();
            ServerContact contact;
            contact.host = "one.example";
            services.beforeContact(contact);
            {
                std::lock_guard lock(mutex);
                asked.push_back(name);
                // Times are read from the VirtualClock: each paced wait moves it forward, so the
                // 1s gaps show without sleeping.
                times.push_back(clock.Now());
            }
            services.afterContact(contact);
            return Settled(name);
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    auto source = std::make_shared<ListSource>(Names(Count));
    EXPECT_EQ(runner.Run(source).names, std::size_t{Count});
    EXPECT_EQ(asked, Names(Count));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1s) << i;
}

TEST(BatchRunner, ANameStillThrottledWhenItsTriesEndIsThrottledAfterTheBackOffs) {
    VirtualClock clock;
    BatchSettings settings = Quick(2);
    settings.clock = &clock;
    std::vector<Clock::TimePoint> tries;
    BatchRunner runner(
        settings,
        [&](const std::string& name, const LookupServices& services) {
            ContactServer(services, "busy.example");
            tries.push_back(clock.Now());
            // Throttled every time with no Retry-After, so the waits between tries come from the
            // runner's own back-off.
            return NameResult{"", name + " refused for rate\n", "throttled", false, true, {}, {}};
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    auto source = std::make_shared<ListSource>(std::vector<std::string>{"a"});
    BatchSummary summary = runner.Run(source);
    EXPECT_EQ(summary.verdicts, (std::map<std::string, std::size_t>{{"throttled", 1}}));
    ASSERT_EQ(tries.size(), 3u);
    // The back-off doubles from its first wait.
    EXPECT_GE(tries[1] - tries[0], Pace::FirstBackoff);
    EXPECT_GE(tries[2] - tries[1], 2 * Pace::FirstBackoff);
}

TEST(BatchRunner, AStopHandsOnEveryFinishedResultInOrderAndNamesTheUnfinished) {
    // Four jobs; n1, n4 and n5 are under way until the stop. A worker reads on only after its
    // result is in, so the seventh read comes after n0, n2 and n3 are all finished: it stops.
    // The lookups under way outlive the run: what they wait on is theirs as much as the test's.
    auto stopped = std::make_shared<Gate>();
    class Stopping final : public NameSource {
    public:
        explicit Stopping(std::function<void()> stop) : stop_(std::move(stop)) {}
        std::optional<SourceLine> Next() override {
            // The first six reads give n0 to n5, numbered 1 to 6.
            if (++read_ <= 6) return SourceLine{"n" + std::to_string(read_ - 1), read_, false};
            // The seventh read stops the run and only then opens the gate, so the blocked lookups
            // end after the stop.
            stop_();
            return std::nullopt;
        }

    private:
        std::function<void()> stop_;
        std::size_t read_ = 0;
    };
    std::vector<std::string> handed;
    BatchRunner runner(
        Quick(4),
        [stopped](const std::string& name, const LookupServices&) {
            if (name == "n1" || name == "n4" || name == "n5") {
                stopped->Wait();
                return NameResult{"", "", "unknown", false, false, {}, {}};
            }
            return Settled(name);
        },
        EachResult([&](const SourceLine& line, const NameResult&) { handed.push_back(line.name); }));
    auto source = std::make_shared<Stopping>([stopped, self = &runner] {
        self->Stop();
        stopped->Open();
    });
    BatchSummary summary = runner.Run(source);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(handed, (std::vector<std::string>{"n0", "n2", "n3"}));
    std::vector<std::string> notDone;
    for (const SourceLine& line : summary.notDone) notDone.push_back(line.name);
    EXPECT_EQ(notDone, (std::vector<std::string>{"n1", "n4", "n5"}));
    // Unfinished names are neither handed on nor counted in the verdicts.
    EXPECT_EQ(summary.verdicts, (std::map<std::string, std::size_t>{{"answered", 3}}));
}

TEST(BatchRunner, AResultIsHandedOnWhileTheSourceWaitsForItsNextLine) {
    // A source like a slow pipe: the second name comes only once the first one's result is out.
    class Slow final : public NameSource {
    public:
        std::optional<SourceLine> Next() override {
            ++read;
            // The second read waits until the sink has handed on n1; if the thread that runs the
            // sink also read the source, this wait would end only by timeout and n2 would be
            // missing.
            if (read == 2 && !firstHanded.WaitFor(30s)) return std::nullopt;
            if (read > 2) return std::nullopt;
            return SourceLine{"n" + std::to_string(read), read, false};
        }
        Gate firstHanded;
        std::size_t read = 0;
    };
    auto source = std::make_shared<Slow>();
    std::vector<std::string> handed;
    BatchRunner runner(
        Quick(4), [](const std::string& name, const LookupServices&) { return Settled(name); },
        EachResult([&](const SourceLine& line, const NameResult&) {
            handed.push_back(line.name);
            source->firstHanded.Open();
        }));
    runner.Run(source);
    EXPECT_EQ(handed, (std::vector<std::string>{"n1", "n2"}));
}
