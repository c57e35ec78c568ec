#pragma once

// The record store from the command line: what a run keeps (--remember) and compares
// (--changes), and the two questions that ask no server (--expiring, --history).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NameLookup.h"
#include "RecordChanges.h"
#include "RecordStore.h"
#include "StoreSession.h"
#include "WhoisQueryAnswer.h"
#include "WhoisQueryOptions.h"

// What --changes says of one record.
struct RecordComparison {
    std::optional<std::int64_t> since;  // when the record compared with was asked; none: first seen
    std::vector<FieldChange> changes;
    bool storeUnread = false;  // the store could not be read: nothing was compared
};

// The store of one run (StoreSession.h), with the answers of the lookups. The lookups of a batch
// share it. A store that cannot be read for --changes alone is reported once on standard error;
// records that could not be kept are told by Finish.
class RunStore {
public:
    explicit RunStore(const StoreOptions& options);

    // With --changes, compares the answer's record with the name's last kept one; with
    // --remember, gives it back to be kept (Keep), after the comparison. A lookup that failed or
    // was refused for query rate saw nothing of the name: it is neither compared nor kept
    // (comparison nullopt).
    struct Visit {
        std::optional<RecordComparison> comparison;
        std::optional<KeptRecord> toKeep;
    };
    Visit Meet(const LookupAnswer& answer);
    // Keeps a record in a transaction of its own. A run keeps each before its output is printed,
    // so that whatever was printed is in the store.
    void Keep(const KeptRecord& kept);
    // A batch keeps the records of names printed together in one transaction: Hold each, then
    // KeepHeld before any of them is printed.
    void Hold(std::shared_ptr<const KeptRecord> kept);
    void KeepHeld();
    // After everything is printed: says on standard error how many records were kept and why not
    // the others, and returns false, when not all were.
    bool Finish();
    // Closes the store (after Finish) before a stop ends the process with lookups still under
    // way: what they meet later is neither compared nor kept.
    void Close();

private:
    StoreOptions options_;
    StoreSession session_;
    std::vector<std::shared_ptr<const KeptRecord>> held_;
    std::mutex mutex_;
};

// Adds what --changes says to a name's printed answer: in the json form the members
// "first_seen", "since" and "changes" ([{field, before, after}]) in the record's line; in the
// text forms lines after the reply (StoreText.h). A name not compared says so.
void AddComparison(PrintedAnswer& printed, const std::optional<RecordComparison>& comparison,
                   OutputForm output);

// --expiring DAYS and --history NAME: they read the store and ask no server. Return the exit
// status: 0 when printed, 1 when the store cannot be read.
int PrintExpiring(const WhoisQueryOptions& options);
int PrintHistory(const WhoisQueryOptions& options);
