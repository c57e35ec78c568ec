#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "NameLookup.h"

// How a run counts one name's answer: its verdict's name for the summary, whether it counts as a
// success, and whether its server refused for query rate (so that it is asked again, after the
// wait the server asked for when it named one).
struct NameVerdict {
    std::string name;  // the record's verdict: "registered", "available", "throttled", ...
    bool settled = false;
    bool throttled = false;
    std::optional<std::chrono::seconds> retryAfter;
};

// Read from the answer's record (LookupRequest::readRecord): registered, available and reserved
// count as success, and so does a dry run's plan ("planned"); an HTTP 429 (the record reads it
// from the status) or a reply refusing for query rate is throttled.
NameVerdict VerdictOf(const LookupAnswer& answer);
