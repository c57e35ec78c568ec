#include "StoreSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// 2026-12-17T00:00:00Z
constexpr std::int64_t Today = 1797465600;

Record Registered(const std::string& name, const std::string& registrar) {
    Record record;
    record.query = record.name = name;
    record.kind = ObjectKind::Domain;
    record.verdict = Verdict::Registered;
    record.verdictLine = "Domain Name: " + name;
    record.registrar.emplace().name = registrar;
    record.domain.emplace().expires = "2027-01-02T03:04:05Z";
    return record;
}

class Sessions : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/store_session_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = folder_ + "/records.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    StoreSession Session(bool keep, bool compare) {
        return StoreSession({path_, false, keep, compare}, [this](const std::string& message) { reports_.push_back(message); });
    }

    std::string folder_, path_;
    std::vector<std::string> reports_;
};

TEST_F(Sessions, ARecordIsKeptAsAskedAndComparedWithByTheNextRun) {
    {
        StoreSession first = Session(true, true);
        StoreSession::Visit visit = first.Meet(Registered("example.com", "Old Registrar"), Today);
        ASSERT_TRUE(visit.comparison);
        EXPECT_FALSE(visit.comparison->since);  // first seen: no store yet
        ASSERT_TRUE(visit.toKeep);
        EXPECT_EQ(visit.toKeep->askedAt, Today);
        EXPECT_EQ(visit.toKeep->record.registrar->name, "Old Registrar");
        EXPECT_TRUE(visit.toKeep->record.verdictLine.empty());  // only what a later run compares
        first.Keep({&*visit.toKeep});
        EXPECT_EQ(first.Shortfall(), std::nullopt);
    }
    StoreSession second = Session(false, true);
    StoreSession::Visit visit = second.Meet(Registered("example.com", "New Registrar"), Today + 60);
    EXPECT_FALSE(visit.toKeep);
    ASSERT_TRUE(visit.comparison);
    EXPECT_EQ(visit.comparison->since, Today);
    EXPECT_EQ(visit.comparison->changes,
              (std::vector<FieldChange>{{"registrar.name", "Old Registrar", "New Registrar"}}));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(Sessions, AFailedOrThrottledLookupIsNeitherComparedNorKept) {
    StoreSession session = Session(true, true);
    Record failed = Registered("example.com", "R");
    failed.error = "connection refused";
    Record throttled = Registered("example.com", "R");
    throttled.verdict = Verdict::Throttled;
    for (const Record& record : {failed, throttled}) {
        const StoreSession::Visit visit = session.Meet(record, Today);
        EXPECT_FALSE(visit.comparison);
        EXPECT_FALSE(visit.toKeep);
    }
}

TEST_F(Sessions, HeldRecordsAreKeptTogetherAndAnUnreadableStoreIsToldOnce) {
    {
        StoreSession session = Session(true, false);
        for (const char* name : {"a.example", "b.example"}) {
            StoreSession::Visit visit = session.Meet(Registered(name, "R"), Today);
            ASSERT_TRUE(visit.toKeep);
            session.Hold(std::make_shared<const KeptRecord>(std::move(*visit.toKeep)));
        }
        session.KeepHeld();
        EXPECT_EQ(session.Shortfall(), std::nullopt);
    }
    std::string why;
    std::optional<RecordStore> store = OpenToRead(path_, why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->Expiring(30, Today).size(), 2u);
    store.reset();

    std::ofstream(path_, std::ios::trunc) << "not a store";
    StoreSession session = Session(false, true);
    for (int i = 0; i < 2; ++i) {
        const StoreSession::Visit visit = session.Meet(Registered("a.example", "R"), Today);
        ASSERT_TRUE(visit.comparison);
        EXPECT_TRUE(visit.comparison->storeUnread);
    }
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(Sessions, OpeningToReadSaysWhyThereIsNothing) {
    std::string why;
    EXPECT_FALSE(OpenToRead("", why));
    EXPECT_NE(why.find("use --store FILE"), std::string::npos) << why;
    EXPECT_FALSE(OpenToRead(path_, why));
    EXPECT_EQ(why, "no records are kept in " + path_ + " (--remember keeps them)");
    EXPECT_EQ(::access(path_.c_str(), F_OK), -1);  // nothing was made
}

}  // namespace
