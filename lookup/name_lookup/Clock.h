#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Time as a lookup and the batch runner see it, behind a seam so that the pace and the waits for
// a throttled server can be tested with time advanced by hand.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint Now() = 0;
    // Returns at the time given, or at once when it has passed.
    virtual void SleepUntil(TimePoint time) = 0;
    // Waits on changed (lock held) until the time given or a wake, whichever comes first; the
    // caller checks again after, as after any wait on a condition. A clock moved by hand decides
    // itself when the time has come.
    virtual void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                           TimePoint time) {
        changed.wait_until(lock, time);
    }
};

// The steady clock and a real sleep, shared by every caller that is not given another clock.
Clock& SystemClock();
