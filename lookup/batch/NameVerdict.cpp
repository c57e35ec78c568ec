#include "NameVerdict.h"

#include "RecordJson.h"

NameVerdict VerdictOf(const LookupAnswer& answer) {
    // A dry run only plans: nothing was asked, and nothing failed.
    if (answer.outcome == LookupOutcome::Planned) return {"planned", true, false};
    // RDAP's failure names the HTTP status it met.
    const bool tooManyRequests = answer.protocol == ServerContact::Protocol::Rdap &&
                                 answer.error.find(": HTTP 429") != std::string::npos;
    const Verdict verdict = tooManyRequests ? Verdict::Throttled : answer.record.verdict;
    const bool settled = verdict != Verdict::Unknown && verdict != Verdict::Throttled;
    return {VerdictName(verdict), settled, verdict == Verdict::Throttled};
}
