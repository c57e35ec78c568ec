#include "NameVerdict.h"

#include "RecordJson.h"

NameVerdict VerdictOf(const LookupAnswer& answer) {
    const Verdict verdict = answer.record.verdict;
    const bool settled = verdict != Verdict::Unknown && verdict != Verdict::Throttled;
    const bool throttled = verdict == Verdict::Throttled;
    return {VerdictName(verdict), settled, throttled, throttled ? answer.retryAfter : std::nullopt};
}
