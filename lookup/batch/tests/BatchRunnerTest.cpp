#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BatchRunner.h"

namespace {

using namespace std::chrono_literals;

// A flag threads wait on, set once.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }
    bool WaitFor(std::chrono::seconds most) {
        std::unique_lock lock(mutex_);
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
    ListSource source(Names(Count));
    std::thread run([&] { runner.Run(source, Count); });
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
    ListSource source(Names(7));
    EXPECT_EQ(runner.Run(source).names, 7u);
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
    ListSource source(Names(2));
    runner.Run(source);
    EXPECT_FALSE(secondWaitedInVain);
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
            contact.host = name.size() % 2 ? "A.example" : "a.example";  // one server, any case
            if (name.back() == '7') contact.host = "b.example";
            services.beforeContact(contact);
            {
                std::lock_guard lock(mutex);
                int& now = open[contact.Key()];
                most[contact.Key()] = std::max(most[contact.Key()], ++now);
            }
            std::this_thread::yield();
            {
                std::lock_guard lock(mutex);
                --open[contact.Key()];
            }
            services.afterContact(contact);
            return Settled(name);
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    ListSource source(Names(40));
    BatchSummary summary = runner.Run(source);
    EXPECT_EQ(summary.names, 40u);
    EXPECT_TRUE(summary.allSettled);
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
            const bool throttled = name == "always" || (name == "once" && attempt == 1);
            NameResult result = Settled(name);
            if (throttled) result = {"", "", "throttled", false, true, 0s};
            return result;
        },
        EachResult([](const SourceLine&, const NameResult&) {}));
    ListSource source({"once", "always", "never"});
    BatchSummary summary = runner.Run(source);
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
    ListSource source({"a", "b\x01", "c"});
    BatchSummary summary = runner.Run(source);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "bad:b\x01", "c"}));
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
    } source;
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
            if (++handed == 10) self->Stop();
        }));
    self = &runner;
    std::thread run([&] { runner.Run(source); });
    {
        // n2 and n3 are done while n1 holds the output back.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished >= 2; });
    }
    EXPECT_LE(source.read, 3u);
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
                if (services.sockets->Connect(-1, nullptr, 0) != 0) connectError = errno;
                returned.Open();
            }
            return Settled(name);
        },
        EachResult([&](const SourceLine& line, const NameResult&) { handed.push_back(line.name); }));
    ListSource source(Names(5));
    std::thread stopper([&] {
        started.Wait();
        runner.Stop();
    });
    BatchSummary summary = runner.Run(source);
    stopper.join();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(handed, std::vector<std::string>{"n0"});
    release.Open();
    returned.Wait();
    EXPECT_EQ(connectError, ECANCELED);
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked, (std::set<std::string>{"n0", "n1"}));
}
