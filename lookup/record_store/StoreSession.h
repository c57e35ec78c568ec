#pragma once

// One run's use of the record store: each answer compared with its name's newest kept record
// (--changes), the run's records kept (--remember), and at the end how many of them were kept.
// A store that cannot be opened or written stops nothing: the lookups go on as without it, and
// Shortfall tells what was not kept and why. The lookups of a batch share one session.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RecordChanges.h"
#include "RecordStore.h"

// What --changes says of one record.
struct RecordComparison {
    std::optional<std::int64_t> since;  // when the record compared with was asked; none: first seen
    std::vector<FieldChange> changes;
    bool storeUnread = false;  // the store could not be read: nothing was compared
};

// The record compared with an earlier one of its name (none: first seen).
RecordComparison ComparedWith(const KeptRecord* earlier, const Record& record);

struct StoreSessionSettings {
    std::string path;           // empty: no place is known for the store
    bool defaultPlace = false;  // path is the default one: its missing folders are made
    bool keep = false;          // records are kept
    bool compare = false;       // answers are compared with the kept records
};

class StoreSession {
public:
    // report is called at most once, at the first problem of reading the store that Shortfall
    // does not tell.
    StoreSession(StoreSessionSettings settings, std::function<void(const std::string&)> report);

    // The name's newest kept record, without its replies: nullopt inside when none is kept;
    // nullopt outside when the store could not be read.
    std::optional<std::optional<KeptRecord>> LastKept(const std::string& name);

    // A record that a lookup asked at askedAt (seconds since 1970, UTC) made. A lookup that
    // failed or was refused for query rate saw nothing of the name: it is neither compared nor
    // kept (comparison nullopt). Otherwise, when comparing, the record is compared with the
    // name's newest kept one; when keeping, toKeep holds what the store keeps of it, and the
    // caller adds its JSON and replies before it is kept.
    struct Visit {
        std::optional<RecordComparison> comparison;
        std::optional<KeptRecord> toKeep;
    };
    Visit Meet(const Record& record, std::int64_t askedAt);

    // Keeps the records in one transaction. Those that cannot be kept are counted.
    void Keep(const std::vector<const KeptRecord*>& records);
    // A batch keeps the records of names printed together in one transaction: Hold each, then
    // KeepHeld before any of them is printed, so that whatever was printed is in the store.
    void Hold(std::shared_ptr<const KeptRecord> kept);
    void KeepHeld();

    // After the run: why and how many of its records were not kept ("record store FILE: cannot
    // be written; 63 of 100 records kept"); nullopt when every one was.
    std::optional<std::string> Shortfall() const;

    // Closes the store now, so that its log is folded in and removed even when the process
    // ends without unwinding; lookups that meet it afterwards find it unread.
    void Close();

private:
    void KeepProblem(const std::string& message);
    void ReadProblem(const std::string& message);

    StoreSessionSettings settings_;
    std::function<void(const std::string&)> report_;
    std::optional<RecordStore> store_;
    bool writing_ = false;  // store_ keeps records
    bool absent_ = false;  // no file yet: nothing is kept, every name is first seen
    std::string why_;      // the first problem
    bool reported_ = false;
    std::size_t offered_ = 0, kept_ = 0;
    std::vector<std::shared_ptr<const KeptRecord>> held_;
    mutable std::mutex mutex_, heldMutex_;
};

// The store opened to be read by a question that asks no server (--expiring, --history);
// nullopt with why when there is none at path (empty: no place is known) or it cannot be read.
std::optional<RecordStore> OpenToRead(const std::string& path, std::string& why);
