#pragma once
// The main thread's run loop: repeating and one-shot timers, and descriptors whose readiness wakes a callback.
// Hosts drive it from their idle calls through pump(); tests drive it the same way, optionally on a clock of
// their own so that timers fire deterministically. Everything here runs on the loop's own thread: no lock.

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform::CoreFoundation {

class RunLoop {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Callback = std::function<void()>;
    using TimerId = uint64_t;
    using SourceId = uint64_t;

    // The loop that hosts pump from their main thread.
    static RunLoop& main();

    // A loop on the steady clock, or on a clock of the caller's (tests advance it by hand).
    RunLoop();
    explicit RunLoop(std::function<TimePoint()> clock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Fires first after firstDelay seconds, then every interval seconds; an interval of 0 or less fires once.
    // A timer that falls behind fires once and is rescheduled from now, never in a burst.
    TimerId addTimer(double firstDelay, double interval, Callback callback);
    // False when the timer is unknown (already removed, or a one-shot timer that has fired).
    bool removeTimer(TimerId id);

    // Calls onReadable from pump() whenever the descriptor has data to read.
    SourceId addDescriptor(int descriptor, Callback onReadable);
    bool removeDescriptor(SourceId id);

    // One pass: every ready descriptor's callback, then every due timer, each at most once. Callbacks may add
    // and remove timers and descriptors. Returns the number of callbacks run.
    int pump();
    // Pumps until the given time has passed, sleeping between passes until the next timer or descriptor.
    void runFor(double seconds);
    // Sleeps until the next timer is due or a descriptor is readable, at most the given time, then makes one pass
    // as pump() does, with the timers due within half that time: a loop that runs it over and over wakes once for
    // each thing to do, and timers of different rates share wake-ups.
    int runOnce(double maxSeconds);

    TimePoint now() const { return clock_(); }
    size_t timerCount() const { return timers_.size(); }
    size_t descriptorCount() const { return descriptors_.size(); }

private:
    struct Timer {
        TimerId id;
        TimePoint due;
        Clock::duration interval;
        Callback callback;
    };
    struct Descriptor {
        SourceId id;
        int descriptor;
        Callback callback;
    };

    // Waits at most `wait` for a descriptor to become readable, then runs the callbacks of the ready ones.
    int runReadyDescriptors(Clock::duration wait);
    int runDueTimers();
    // Every timer due by then, earliest first, each at most once; `current` is the clock's reading for the pass.
    int runTimersDueBy(TimePoint by, TimePoint current);
    Timer* findTimer(TimerId id);

    std::function<TimePoint()> clock_;
    std::vector<Timer> timers_;
    std::vector<Descriptor> descriptors_;
    // Storage the passes reuse, so that a pass allocates nothing once the loop has run; a pass inside a callback
    // finds it taken and uses its own.
    std::vector<pollfd> polledScratch_;
    std::vector<SourceId> polledIdsScratch_;
    std::vector<std::pair<TimePoint, TimerId>> dueScratch_;
    uint64_t nextId_ = 1;
};

}  // namespace Platform::CoreFoundation
