#include "RecordStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "HttpsTestServer.h"
#include "SchemaScripts.h"

namespace {

// 2026-12-17T00:00:00Z
constexpr std::int64_t Today = 1797465600;
constexpr std::int64_t Day = 86400;

KeptRecord Kept(const std::string& name, std::int64_t askedAt, const std::string& expires,
                const std::string& registrar = "Example Registrar, Inc.") {
    KeptRecord kept;
    kept.askedAt = askedAt;
    kept.record.query = name;
    kept.record.name = name;
    kept.record.kind = ObjectKind::Domain;
    kept.record.verdict = Verdict::Registered;
    kept.record.registrar.emplace();
    kept.record.registrar->name = registrar;
    DomainFacts domain;
    domain.name = name;
    domain.expires = expires;
    domain.status = {"clientTransferProhibited", "serverHold"};
    domain.nameServers = {"ns1.example.net", "ns2.example.net"};
    domain.dnssec = false;
    kept.record.domain = domain;
    Contact registrant;
    registrant.role = "registrant";
    registrant.name = "Hanako Yamada";
    registrant.street = {"1-2-3 Chiyoda", "Chiyoda-ku"};
    registrant.country = "JP";
    registrant.redacted = {"email"};
    kept.record.contacts = {registrant};
    kept.recordJson = "{\"name\":\"" + name + "\"}";
    kept.replies = {{{RecordSource::Protocol::Whois, "whois.example.net", 43, ""},
                     std::string("Domain Name: ") + name + std::string("\r\n\0\xff", 4)}};
    return kept;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class RecordStoreTest : public ::testing::Test {
protected:
    TestFolder folder_;
    std::string path_ = folder_.Path() + "/records.sqlite3";
};

TEST_F(RecordStoreTest, KeepsWhatALaterRunComparesAndTheRepliesByteForByte) {
    KeptRecord kept = Kept("example.com", Today, "2027-01-05T04:00:00Z");
    kept.replies.push_back({{RecordSource::Protocol::Rdap, "", 0, "https://rdap.example/domain/x"},
                            "{\"objectClassName\":\"domain\"}"});
    {
        RecordStore store = RecordStore::Open(path_);
        EXPECT_GT(store.Keep(kept), 0);
    }
    RecordStore store = RecordStore::Open(path_, RecordStore::Access::ReadOnly);
    const auto history = store.History("example.com", true);
    ASSERT_EQ(history.size(), 1u);
    const KeptRecord& back = history[0];
    EXPECT_EQ(back.askedAt, Today);
    EXPECT_EQ(back.record.verdict, Verdict::Registered);
    EXPECT_EQ(back.record.registrar->name, "Example Registrar, Inc.");
    EXPECT_EQ(back.record.domain->expires, "2027-01-05T04:00:00Z");
    EXPECT_EQ(back.record.domain->status, kept.record.domain->status);
    EXPECT_EQ(back.record.domain->nameServers, kept.record.domain->nameServers);
    EXPECT_EQ(back.record.domain->dnssec, false);
    ASSERT_EQ(back.record.contacts.size(), 1u);
    EXPECT_EQ(back.record.contacts[0].street, kept.record.contacts[0].street);
    EXPECT_EQ(back.record.contacts[0].redacted, std::vector<std::string>{"email"});
    EXPECT_EQ(back.recordJson, kept.recordJson);
    ASSERT_EQ(back.replies.size(), 2u);
    EXPECT_EQ(back.replies[0].bytes, kept.replies[0].bytes);
    EXPECT_EQ(back.replies[0].source.server, "whois.example.net");
    EXPECT_EQ(back.replies[1].source.url, "https://rdap.example/domain/x");
    EXPECT_EQ(back.replies[1].source.protocol, RecordSource::Protocol::Rdap);
}

TEST_F(RecordStoreTest, HistoryIsNewestFirstAndLatestIsTheNewest) {
    RecordStore store = RecordStore::Open(path_);
    store.Keep(Kept("example.jp", Today - 14 * Day, "2027-03-31", "Old Registrar"));
    store.Keep(Kept("example.jp", Today, "2028-03-31", "New Registrar"));
    store.Keep(Kept("other.jp", Today, "2027-01-01"));
    const auto history = store.History("example.jp");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].record.registrar->name, "New Registrar");
    EXPECT_EQ(history[1].record.registrar->name, "Old Registrar");
    EXPECT_TRUE(history[0].replies.empty());
    EXPECT_EQ(store.Latest("example.jp")->record.domain->expires, "2028-03-31");
    EXPECT_FALSE(store.Latest("never.jp"));
}

TEST_F(RecordStoreTest, ExpiringListsTheNewestRecordOfEachNameWithinTheDaysSoonestFirst) {
    RecordStore store = RecordStore::Open(path_);
    store.Keep(Kept("later.com", Today, "2027-01-16T23:59:59Z"));       // day 30: in
    store.Keep(Kept("too-late.com", Today, "2027-01-17"));              // day 31: out
    store.Keep(Kept("soon.com", Today, "2026-12-20T10:00:00Z", "R1"));  // day 3
    store.Keep(Kept("passed.com", Today, "2026-12-10"));                // passed: shown
    store.Keep(Kept("renewed.com", Today - Day, "2026-12-25"));
    store.Keep(Kept("renewed.com", Today, "2027-12-25"));  // renewed since: out
    KeptRecord noExpiry = Kept("no-date.com", Today, "");
    store.Keep(noExpiry);

    const auto names = store.Expiring(30, Today + 3600);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].name, "passed.com");
    EXPECT_EQ(names[0].daysLeft, -7);
    EXPECT_EQ(names[1].name, "soon.com");
    EXPECT_EQ(names[1].daysLeft, 3);
    EXPECT_EQ(names[1].registrar, "R1");
    EXPECT_EQ(names[2].name, "later.com");
    EXPECT_EQ(names[2].daysLeft, 30);
}

// Records kept together are written many to a statement: each must keep its own replies, and
// the newest record of a name must stand in the expiry list whatever the order they came in.
TEST_F(RecordStoreTest, RecordsKeptTogetherKeepTheirOwnRepliesAndTheNewestOfANameStands) {
    std::vector<KeptRecord> group;
    for (int i = 0; i < 40; ++i) {
        KeptRecord kept = Kept("name" + std::to_string(i) + ".com", Today, "2027-01-01");
        // Some records with no reply (read from the store), some with two (a referral).
        if (i % 5 == 0) kept.replies.clear();
        if (i % 3 == 0) kept.replies.push_back({{RecordSource::Protocol::Whois, "whois.registrar.example", 43, ""},
                                                "Registrar reply " + std::to_string(i)});
        group.push_back(kept);
    }
    group.push_back(Kept("twice.com", Today - Day, "2027-01-01", "First"));
    group.push_back(Kept("twice.com", Today, "2028-01-01", "Second"));
    std::vector<const KeptRecord*> records;
    for (const KeptRecord& kept : group) records.push_back(&kept);

    RecordStore store = RecordStore::Open(path_);
    store.Keep(records);
    // A clock set back: an older record kept later does not replace the newest.
    store.Keep(Kept("twice.com", Today - 2 * Day, "2026-12-20", "Set back"));

    for (int i = 0; i < 40; ++i) {
        const auto history = store.History("name" + std::to_string(i) + ".com", true);
        ASSERT_EQ(history.size(), 1u) << i;
        ASSERT_EQ(history[0].replies.size(), group[i].replies.size()) << i;
        for (std::size_t r = 0; r < history[0].replies.size(); ++r)
            EXPECT_EQ(history[0].replies[r].bytes, group[i].replies[r].bytes) << i << " " << r;
    }
    EXPECT_EQ(store.History("twice.com").size(), 3u);
    EXPECT_EQ(store.Latest("twice.com")->record.registrar->name, "Second");
    const auto names = store.Expiring(36500, Today);
    ASSERT_EQ(names.size(), 41u);
    EXPECT_EQ(names.back().name, "twice.com");
    EXPECT_EQ(names.back().expires, "2028-01-01");
}

// A store written by the first version is brought up to date on open and goes on as one made new.
TEST_F(RecordStoreTest, AStoreOfTheFirstVersionIsBroughtUpToDate) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    const std::string first = std::string(SchemaScripts()[0]) +
        "PRAGMA application_id=" + std::to_string(0x54765257) + "; PRAGMA user_version=1;"
        "INSERT INTO records (id, name, query, asked_at, kind, verdict, registrar, expires)"
        " VALUES (7, 'example.jp', 'example.jp', " + std::to_string(Today - Day) +
        ", 'domain', 'registered', 'Old KK', '2026-12-31');"
        "INSERT INTO replies (record_id, position, protocol, bytes) VALUES (7, 0, 'whois', 'Domain Name: example.jp');"
        "INSERT INTO latest (name, record_id, expires) VALUES ('example.jp', 7, '2026-12-31');";
    ASSERT_EQ(sqlite3_exec(db, first.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    // A run that only reads (--expiring) finds it as well.
    ASSERT_EQ(RecordStore::Open(path_, RecordStore::Access::ReadOnly).Expiring(30, Today).size(), 1u);
    RecordStore store = RecordStore::Open(path_);
    ASSERT_EQ(store.Expiring(30, Today).size(), 1u);
    EXPECT_EQ(store.Latest("example.jp")->record.registrar->name, "Old KK");
    EXPECT_EQ(store.History("example.jp", true)[0].replies[0].bytes, "Domain Name: example.jp");
    // Older than the kept one: it stays the latest; newer: it takes its place.
    store.Keep(Kept("example.jp", Today - 2 * Day, "2026-12-25", "Older KK"));
    EXPECT_EQ(store.Expiring(30, Today)[0].registrar, "Old KK");
    store.Keep(Kept("example.jp", Today, "2027-12-31", "New KK"));
    EXPECT_TRUE(store.Expiring(30, Today).empty());
    EXPECT_EQ(store.Latest("example.jp")->record.registrar->name, "New KK");
    EXPECT_GT(store.Keep(Kept("other.jp", Today, "")), 7);
}

TEST_F(RecordStoreTest, RefusesFilesThatAreNotOursAndLeavesThemAsTheyAre) {
    const std::string notSqlite = folder_.Path() + "/notes.txt";
    WriteFile(notSqlite, std::string("Registrar notes\n") + std::string(5000, 'x'));
    {
        RecordStore store = RecordStore::Open(path_);
        store.Keep(Kept("example.com", Today, "2027-01-01"));
    }
    std::string damaged = FileText(path_);
    // The header survives, the first pages do not.
    for (std::size_t i = 100; i < damaged.size() && i < 8192; ++i) damaged[i] = '\x5a';
    const std::string damagedPath = folder_.Path() + "/damaged.sqlite3";
    WriteFile(damagedPath, damaged);

    const std::string foreign = folder_.Path() + "/foreign.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE songs (title TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    for (const std::string& path : {notSqlite, damagedPath, foreign}) {
        const std::string before = FileText(path);
        try {
            RecordStore::Open(path);
            ADD_FAILURE() << path << " was opened";
        } catch (const RecordStoreError& error) {
            EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
        }
        EXPECT_EQ(FileText(path), before) << path;
    }
}

TEST_F(RecordStoreTest, RefusesAStoreOfANewerVersionAndOpensAnEmptyFile) {
    {
        RecordStore store = RecordStore::Open(path_);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    const std::string newer = "PRAGMA user_version=" + std::to_string(RecordStore::CurrentSchemaVersion() + 1);
    ASSERT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    try {
        RecordStore::Open(path_);
        ADD_FAILURE() << "a newer store was opened";
    } catch (const RecordStoreError& error) {
        EXPECT_NE(error.Message().find("newer version"), std::string::npos) << error.Message();
    }

    const std::string empty = folder_.Path() + "/empty.sqlite3";
    WriteFile(empty, "");
    RecordStore store = RecordStore::Open(empty);
    EXPECT_EQ(store.History("example.com").size(), 0u);
}

TEST_F(RecordStoreTest, AReadOnlyStoreReadsButRefusesToKeep) {
    {
        RecordStore store = RecordStore::Open(path_);
        store.Keep(Kept("example.com", Today, "2027-01-01"));
    }
    RecordStore store = RecordStore::Open(path_, RecordStore::Access::ReadOnly);
    EXPECT_EQ(store.History("example.com").size(), 1u);
    EXPECT_THROW(store.Keep(Kept("example.com", Today, "2027-01-01")), RecordStoreError);
}

// Runs body in a child process; returns its exit status.
template <typename Body>
pid_t Child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 0;
        try {
            body();
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    return pid;
}

int Status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Records kept together, groupSize at a time.
void KeepInGroups(RecordStore& store, const std::string& prefix, int from, int count, int groupSize) {
    std::vector<KeptRecord> group;
    for (int i = from; i < from + count; ++i)
        group.push_back(Kept(prefix + std::to_string(i) + ".com", Today, "2027-01-01"));
    std::vector<const KeptRecord*> records;
    for (const KeptRecord& kept : group) records.push_back(&kept);
    for (std::size_t i = 0; i < records.size(); i += groupSize)
        store.Keep(std::vector<const KeptRecord*>(
            records.begin() + i, records.begin() + std::min(records.size(), i + groupSize)));
}

std::int64_t FileSize(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// The log is folded into the file beside the writer, while the store is open, and the close
// folds the rest: nothing is left beside the file.
TEST_F(RecordStoreTest, TheLogIsFoldedIntoTheFileAsRecordsAreKeptAndAtTheClose) {
    {
        RecordStore store = RecordStore::Open(path_);
        KeepInGroups(store, "name", 0, 3000, 100);
        // Each group of 100 names touches the same index pages again: about 5 MB go into the log.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FileSize(path_) < 256 * 1024 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(FileSize(path_), 256 * 1024) << "nothing folded while open";
    }
    EXPECT_LE(FileSize(path_ + "-wal"), 0);
    RecordStore store = RecordStore::Open(path_, RecordStore::Access::ReadOnly);
    EXPECT_EQ(store.Expiring(36500, Today).size(), 3000u);
}

TEST_F(RecordStoreTest, TwoProcessesWritingAtOnceKeepEveryRecord) {
    { RecordStore::Open(path_); }
    // One keeps a record a transaction, the other ten.
    auto writer = [&](const std::string& prefix, int groupSize) {
        return Child([&, prefix, groupSize] {
            RecordStore store = RecordStore::Open(path_);
            KeepInGroups(store, prefix, 0, 500, groupSize);
        });
    };
    const pid_t a = writer("a", 1), b = writer("b", 10);
    EXPECT_EQ(Status(a), 0);
    EXPECT_EQ(Status(b), 0);
    RecordStore store = RecordStore::Open(path_);
    EXPECT_EQ(store.Expiring(36500, Today).size(), 1000u);
}

TEST_F(RecordStoreTest, AProcessKilledWhileKeepingLeavesAStoreWithEveryRecordItReported) {
    { RecordStore::Open(path_); }
    int reported[2];
    ASSERT_EQ(pipe(reported), 0);
    // Three records a transaction: a group is kept whole or not at all.
    constexpr int GroupSize = 3;
    const pid_t writer = Child([&] {
        close(reported[0]);
        RecordStore store = RecordStore::Open(path_);
        for (int i = 0;; i += GroupSize) {
            KeepInGroups(store, "name", i, GroupSize, GroupSize);
            const char done[GroupSize] = {'k', 'k', 'k'};
            if (write(reported[1], done, GroupSize) != GroupSize) _exit(1);
        }
    });
    close(reported[1]);
    int count = 0;
    char done;
    while (count < 200 && read(reported[0], &done, 1) == 1) ++count;
    kill(writer, SIGKILL);
    EXPECT_EQ(Status(writer), 128 + SIGKILL);
    while (read(reported[0], &done, 1) == 1) ++count;
    close(reported[0]);

    RecordStore store = RecordStore::Open(path_);
    const auto names = store.Expiring(36500, Today);
    EXPECT_GE(names.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(names.size() % GroupSize, 0u);
    for (const ExpiringName& name : names) {
        const auto history = store.History(name.name, true);
        ASSERT_EQ(history.size(), 1u) << name.name;
        EXPECT_EQ(history[0].replies.size(), 1u) << name.name;
    }
}

}  // namespace
