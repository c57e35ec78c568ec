#include "NameVerdict.h"

#include "RecordNames.h"

NameVerdict VerdictOf(const LookupAnswer& answer) {
    // A dry run only plans: nothing was asked, and nothing failed.
    if (answer.outcome == LookupOutcome::Planned) return {"planned", true, false, std::nullopt};
    const Verdict verdict = answer.record.verdict;
    const bool settled = verdict != Verdict::Unknown && verdict != Verdict::Throttled;
    const bool throttled = verdict == Verdict::Throttled;
    return {VerdictName(verdict), settled, throttled, throttled ? answer.retryAfter : std::nullopt};
}
