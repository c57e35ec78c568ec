#include "StoreSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "StorePath.h"

RecordComparison ComparedWith(const KeptRecord* earlier, const Record& record) {
    RecordComparison comparison;
    if (earlier) {
        comparison.since = earlier->askedAt;
        comparison.changes = ChangesBetween(earlier->record, record);
    }
    return comparison;
}

namespace {

constexpr const char* NoPlace = "no place for the record store: HOME and XDG_DATA_HOME are unset; use --store FILE";

}  // namespace

StoreSession::StoreSession(StoreSessionSettings settings, std::function<void(const std::string&)> report)
    : settings_(std::move(settings)), report_(std::move(report)) {
    const std::string& path = settings_.path;
    if (path.empty()) {
        KeepProblem(NoPlace);
        ReadProblem(why_);
        return;
    }
    if (settings_.keep) {
        // Only the default place is made; a folder that the user named must be there.
        if (settings_.defaultPlace && !MakeFoldersFor(path)) {
            KeepProblem("record store " + path + ": its folder cannot be made (" + std::strerror(errno) + ")");
        } else {
            try {
                store_.emplace(RecordStore::Open(path));
                writing_ = true;
                return;
            } catch (const RecordStoreError& error) {
                KeepProblem(error.Message());
            }
        }
        if (!settings_.compare) return;
    }
    // What is kept is compared with, whether or not this run can keep anything.
    if (::access(path.c_str(), F_OK) != 0) {
        absent_ = true;
        return;
    }
    try {
        store_.emplace(RecordStore::Open(path, RecordStore::Access::ReadOnly));
    } catch (const RecordStoreError& error) {
        ReadProblem(error.Message());
    }
}

void StoreSession::KeepProblem(const std::string& message) {
    if (why_.empty()) why_ = message;
}

void StoreSession::ReadProblem(const std::string& message) {
    // The run's end tells the problem of keeping, with the count of what was kept.
    if (reported_ || !report_ || (settings_.keep && message == why_)) return;
    reported_ = true;
    report_(message);
}

std::optional<std::optional<KeptRecord>> StoreSession::LastKept(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (absent_) return std::optional<KeptRecord>();
    if (!store_) return std::nullopt;
    try {
        return store_->Latest(name);
    } catch (const RecordStoreError& error) {
        ReadProblem(error.Message());
        return std::nullopt;
    }
}

StoreSession::Visit StoreSession::Meet(const Record& record, std::int64_t askedAt) {
    Visit visit;
    if (!record.error.empty() || record.verdict == Verdict::Throttled) return visit;
    if (settings_.keep) {
        // The fields a later run compares (KeptRecord); the whole record is in its JSON.
        KeptRecord& kept = visit.toKeep.emplace();
        kept.askedAt = askedAt;
        kept.record.query = record.query;
        kept.record.name = record.name;
        kept.record.kind = record.kind;
        kept.record.verdict = record.verdict;
        kept.record.registrar = record.registrar;
        kept.record.domain = record.domain;
        kept.record.contacts = record.contacts;
    }
    if (!settings_.compare) {
        visit.comparison.emplace();
        return visit;
    }
    if (std::optional<std::optional<KeptRecord>> last = LastKept(record.name)) {
        visit.comparison = ComparedWith(*last ? &**last : nullptr, record);
    } else {
        visit.comparison.emplace().storeUnread = true;
    }
    return visit;
}

void StoreSession::Hold(std::shared_ptr<const KeptRecord> kept) {
    std::lock_guard lock(heldMutex_);
    held_.push_back(std::move(kept));
}

void StoreSession::KeepHeld() {
    std::vector<std::shared_ptr<const KeptRecord>> held;
    {
        std::lock_guard lock(heldMutex_);
        held.swap(held_);
    }
    std::vector<const KeptRecord*> records;
    for (const auto& kept : held) records.push_back(kept.get());
    Keep(records);
}

void StoreSession::Keep(const std::vector<const KeptRecord*>& records) {
    std::lock_guard lock(mutex_);
    if (!settings_.keep || records.empty()) return;
    offered_ += records.size();
    if (!writing_) return;
    try {
        store_->Keep(records);
        kept_ += records.size();
    } catch (const RecordStoreError& error) {
        // Nothing more is written once a transaction has failed (a full disk, a lost lock): the
        // count of what was kept stays true. The store is still read for comparisons.
        KeepProblem(error.Message());
        writing_ = false;
    }
}

std::optional<std::string> StoreSession::Shortfall() const {
    std::lock_guard lock(mutex_);
    if (kept_ == offered_) return std::nullopt;
    return why_ + "; " + std::to_string(kept_) + " of " + std::to_string(offered_) +
           (offered_ == 1 ? " record" : " records") + " kept";
}

void StoreSession::Close() {
    std::lock_guard lock(mutex_);
    store_.reset();
    writing_ = false;
}

std::optional<RecordStore> OpenToRead(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = NoPlace;
        return std::nullopt;
    }
    if (::access(path.c_str(), F_OK) != 0) {
        why = "no records are kept in " + path + " (--remember keeps them)";
        return std::nullopt;
    }
    try {
        return RecordStore::Open(path, RecordStore::Access::ReadOnly);
    } catch (const RecordStoreError& error) {
        why = error.Message();
        return std::nullopt;
    }
}
