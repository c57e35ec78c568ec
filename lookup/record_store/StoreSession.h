#pragma once

// One run's use of the record store: each answer compared with its name's newest kept record
// (--changes), the run's records kept (--remember), and at the end how many of them were kept.
// A store that cannot be opened or written stops nothing: the lookups go on as without it, and
// Shortfall tells what was not kept and why. The lookups of a batch share one session.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RecordStore.h"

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

    // Keeps the records in one transaction. Those that cannot be kept are counted.
    void Keep(const std::vector<const KeptRecord*>& records);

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
    mutable std::mutex mutex_;
};
