#pragma once

// The record store from the command line: the run's store session (StoreSession.h) met by each
// lookup's answer, and the two questions that ask no server (--expiring, --history). The clock
// is read here, at the tool's edge.

#include <memory>
#include <string>

#include "NameLookup.h"
#include "StoreSession.h"
#include "WhoisQueryOptions.h"

// The store of one run, shared by the lookups of a batch. A store that cannot be read for
// --changes alone is reported once on standard error; records that could not be kept are told
// by Finish.
class RunStore {
public:
    explicit RunStore(const StoreOptions& options);

    // The answer's record met by the session as asked now (StoreSession::Meet); a record to keep
    // has its JSON line and the answer's replies.
    using Visit = StoreSession::Visit;
    Visit Meet(const LookupAnswer& answer);
    // Keeps a record in a transaction of its own. A run keeps each before its output is printed,
    // so that whatever was printed is in the store.
    void Keep(const KeptRecord& kept);
    // The records of a batch's names printed together, kept in one transaction (StoreSession).
    void Hold(std::shared_ptr<const KeptRecord> kept) { session_.Hold(std::move(kept)); }
    void KeepHeld() { session_.KeepHeld(); }
    // After everything is printed: says on standard error how many records were kept and why not
    // the others, and returns false, when not all were.
    bool Finish();
    // Closes the store (after Finish) before a stop ends the process with lookups still under
    // way: what they meet later is neither compared nor kept.
    void Close() { session_.Close(); }

private:
    StoreSession session_;
};

// --expiring DAYS and --history NAME: they read the store and ask no server. Return the exit
// status: 0 when printed, 1 when the store cannot be read.
int PrintExpiring(const WhoisQueryOptions& options);
int PrintHistory(const WhoisQueryOptions& options);
