#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "IdWhois.h"
#include "LookupProtocol.h"
#include "NameLookup.h"
#include "WhoisQueryOutput.h"

// What the command line asks of the record store.
struct StoreOptions {
    bool remember = false;               // --remember
    bool changes = false;                // --changes
    std::optional<int> expiringDays;     // --expiring DAYS
    std::optional<std::string> history;  // --history NAME
    bool reread = false;                 // --reread, with --history
    std::optional<std::string> file;     // --store FILE; the default path without it
    std::optional<int> alarmDays;        // --ics-alarm DAYS, with --output ics

    // Whether the lookups of the run meet the store.
    bool Used() const { return remember || changes; }
    // Whether the run asks the store alone, and no server.
    bool AsksStoreOnly() const { return expiringDays.has_value() || history.has_value(); }
};

// What the command line asks for: the lookup each name gets (its name aside), read straight into
// the lookup's own settings, and what the tool does around it.
struct WhoisQueryOptions : LookupRequest {
    // The tool's limits, where the lookup itself has none.
    WhoisQueryOptions() {
        maxTimeMs = 60000;                      // --max-time; 0: no limit
        maxReplySize = std::size_t{32} << 20;  // --max-reply
    }

    OutputForm output = OutputForm::Locale;
    // --proxy URL, before the environment; ParseCommandLine reads both once into the lookup's
    // proxy (port 43) and httpsProxy.
    std::optional<std::string> proxyUrl;
    std::optional<std::string> replyFile;  // --reply-file FILE ("-": standard input)
    bool exact = false;              // --exact: NAME asked as typed, not its registered domain
    std::vector<std::string> names;  // as typed, not yet stripped
    std::optional<std::string> batch;  // --batch FILE: names one a line; "-" for standard input
    int jobs = 8;                      // --jobs: lookups at once in a run of several names
    double pace = 1.0;                 // --pace: seconds between two queries to one server
    StoreOptions store;
};

// Whether the command line asks for a run of several names rather than one lookup.
bool IsBatch(const WhoisQueryOptions& options);

// The options of a command line, or the exit status when the command line alone ends the run.
struct ParsedCommandLine {
    WhoisQueryOptions options;
    std::optional<int> exitStatus;  // 0: --help was printed (1: it could not be written); 2: a usage error
};

// Reads argv; prints --help on standard output and usage errors on standard error itself.
ParsedCommandLine ParseCommandLine(int argc, char** argv);

// Prints a usage error ("tovrel-whois-query: PROBLEM (see ... --help)") and returns 2.
int UsageError(const std::string& problem);

// The name to ask for NAME as typed: the registered domain of a URL, mail address or host name,
// unless --exact. note then says which name is asked, for standard error; empty when NAME itself.
std::string NameToAsk(const WhoisQueryOptions& options, const std::string& typed, std::string& note);

// The lookup the options ask for, of one name: their lookup part with that name.
LookupRequest LookupRequestFor(const WhoisQueryOptions& options, const std::string& name);
