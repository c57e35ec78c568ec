#include "Pace.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The first wait after a throttle with no Retry-After. TOVREL_TEST_FIRST_BACKOFF_MS, a setting for
// the tools' whole-process tests only, shortens it (never lengthens it), so that they see a
// throttled server waited out and asked again without waiting seconds.
Pace::Duration FirstBackoffOfThisRun() {
    static const Pace::Duration first = [] {
        const char* set = std::getenv("TOVREL_TEST_FIRST_BACKOFF_MS");
        if (set == nullptr || *set == '\0') return Pace::FirstBackoff;
        char* end = nullptr;
        const long ms = std::strtol(set, &end, 10);
        const auto shorter = std::chrono::duration_cast<Pace::Duration>(std::chrono::milliseconds(ms));
        if (*end != '\0' || ms < 0 || shorter > Pace::FirstBackoff) return Pace::FirstBackoff;
        return shorter;
    }();
    return first;
}

}  // namespace

Pace::Duration Pace::WaitBefore(const std::string& server, TimePoint now) const {
    auto found = servers_.find(server);
    if (found == servers_.end()) return Duration::zero();
    const Server& state = found->second;
    if (state.busy) return UntilFinished;
    TimePoint allowed = now;
    if (state.lastStart) allowed = std::max(allowed, *state.lastStart + std::max(gap_, state.gap));
    if (state.notBefore) allowed = std::max(allowed, *state.notBefore);
    return allowed - now;
}

void Pace::Started(const std::string& server, TimePoint now) {
    Server& state = servers_[server];
    state.busy = true;
    state.lastStart = now;
}

void Pace::Finished(const std::string& server, TimePoint) { servers_[server].busy = false; }

void Pace::Throttled(const std::string& server, TimePoint now, std::optional<Duration> retryAfter) {
    Server& state = servers_[server];
    state.backoff = state.backoff == Duration::zero() ? FirstBackoffOfThisRun()
                                                      : std::min(state.backoff * 2, LongestWait);
    const Duration wait = std::clamp(retryAfter.value_or(state.backoff), Duration::zero(), LongestWait);
    state.notBefore = now + wait;
    state.gap = std::max(state.gap, wait);
}
