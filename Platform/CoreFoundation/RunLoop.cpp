/*
 * Runs timers and descriptor callbacks on the thread that calls pump, runOnce or runFor. Each pass
 * waits in ppoll, or sleeps when there are no descriptors, until the nearest timer is due, then
 * calls what is ready. Callbacks may add or remove timers and sources, so the passes work from
 * lists of ids, look each id up again before its call and run a copy of the callback. No lock
 * guards the lists.
 */
#include "Platform/CoreFoundation/RunLoop.h"

#include <poll.h>

#include <algorithm>
#include <ctime>
#include <thread>

namespace Platform::CoreFoundation {

namespace {

RunLoop::Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<RunLoop::Clock::duration>(std::chrono::duration<double>(seconds));
}

template <typename Entry>
bool eraseById(std::vector<Entry>& entries, uint64_t id) {
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
}

}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : RunLoop([] { return Clock::now(); }) {}

// The clock decides when timers are due, while the waits pass in real time. runFor ends only when
// this clock reaches its deadline.
RunLoop::RunLoop(std::function<TimePoint()> clock) : clock_(std::move(clock)) {}

// An interval of zero or less makes a timer that fires once, and a negative delay counts as zero.
// Timers and descriptors draw their ids from the same counter.
RunLoop::TimerId RunLoop::addTimer(double firstDelay, double interval, Callback callback) {
    TimerId id = nextId_++;
    Clock::duration period = interval > 0 ? toDuration(interval) : Clock::duration::zero();
    timers_.push_back(Timer{id, now() + toDuration(std::max(firstDelay, 0.0)), period, std::move(callback)});
    return id;
}

bool RunLoop::removeTimer(TimerId id) { return eraseById(timers_, id); }

RunLoop::SourceId RunLoop::addDescriptor(int descriptor, Callback onReadable) {
    SourceId id = nextId_++;
    descriptors_.push_back(Descriptor{id, descriptor, std::move(onReadable)});
    return id;
}

bool RunLoop::removeDescriptor(SourceId id) { return eraseById(descriptors_, id); }

// The pointer holds only until timers_ changes, as adding or erasing can move the entries.
RunLoop::Timer* RunLoop::findTimer(TimerId id) {
    for (Timer& t : timers_)
        if (t.id == id) return &t;
    return nullptr;
}

int RunLoop::pump() { return runReadyDescriptors(Clock::duration::zero()) + runDueTimers(); }

int RunLoop::runReadyDescriptors(Clock::duration wait) {
    if (descriptors_.empty()) {
        if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
        return 0;
    }
    // The buffers are moved out, so a callback that runs the loop again cannot overwrite the lists
    // in use here. They are moved back at the end to reuse their memory.
    std::vector<pollfd> polled = std::move(polledScratch_);
    std::vector<SourceId> ids = std::move(polledIdsScratch_);
    polled.clear();
    ids.clear();
    for (const Descriptor& d : descriptors_) {
        polled.push_back(pollfd{d.descriptor, POLLIN, 0});
        ids.push_back(d.id);
    }
    // To the nanosecond: a wait cut to whole milliseconds would spin through the last fraction before a deadline.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wait, Clock::duration::zero()));
    const timespec timeout{static_cast<time_t>(nanoseconds.count() / 1000000000),
                           static_cast<long>(nanoseconds.count() % 1000000000)};
    int calls = 0;
    // A timeout gives 0 and an interrupting signal gives -1. In both cases no callback runs.
    if (ppoll(polled.data(), polled.size(), &timeout, nullptr) > 0) {
        for (size_t i = 0; i < polled.size(); ++i) {
            // Errors and hang-ups are reported unasked and also reach the callback, which can then
            // remove its source. Otherwise ppoll would keep returning at once.
            if ((polled[i].revents & (POLLIN | POLLERR | POLLHUP)) == 0) continue;
            // An earlier callback may have removed this source.
            auto it = std::find_if(descriptors_.begin(), descriptors_.end(),
                                   [&](const Descriptor& d) { return d.id == ids[i]; });
            if (it == descriptors_.end()) continue;
            // A copy, since the callback may erase its own entry or make the vector move.
            Callback callback = it->callback;
            callback();
            ++calls;
        }
    }
    polledScratch_ = std::move(polled);
    polledIdsScratch_ = std::move(ids);
    return calls;
}

int RunLoop::runDueTimers() {
    const TimePoint current = now();
    return runTimersDueBy(current, current);
}

// Runs timers due up to "by", which may lie ahead of "current", the time used for rescheduling. A
// timer added by a callback waits for a later pass.
int RunLoop::runTimersDueBy(TimePoint by, TimePoint current) {
    std::vector<std::pair<TimePoint, TimerId>> due = std::move(dueScratch_);
    due.clear();
    for (const Timer& t : timers_)
        if (t.due <= by) due.emplace_back(t.due, t.id);
    // Earliest deadline first, and on a tie the lower id, which is the timer added first.
    std::sort(due.begin(), due.end());

    int calls = 0;
    for (const auto& [when, id] : due) {
        Timer* timer = findTimer(id);
        if (timer == nullptr) continue;  // removed by an earlier callback
        // The callback runs from a copy: it may remove its own timer.
        Callback callback = timer->callback;
        // The timer is removed or rescheduled before its callback runs, since the pointer may
        // dangle afterwards.
        if (timer->interval == Clock::duration::zero()) {
            removeTimer(id);
        } else {
            // Stepping from the old deadline avoids drift. With a 10 ms interval and a deadline of
            // 100, a run at 104 gives 110; a run at 135 gives 145, and the missed ticks are
            // dropped.
            timer->due += timer->interval;
            if (timer->due <= current) timer->due = current + timer->interval;
        }
        callback();
        ++calls;
    }
    dueScratch_ = std::move(due);
    return calls;
}

int RunLoop::runOnce(double maxSeconds) {
    const TimePoint current = now();
    const Clock::duration most = toDuration(maxSeconds);
    TimePoint wake = current + most;
    for (const Timer& t : timers_) wake = std::min(wake, t.due);
    const int ready = runReadyDescriptors(
        std::clamp<Clock::duration>(wake - current, Clock::duration::zero(), std::chrono::seconds(1)));
    // Timers due within half a pass run with the one that woke the loop: timers of different rates share their
    // wake-ups instead of each waking the loop on its own.
    const TimePoint after = now();
    // With maxSeconds 0.02, timers due up to 10 ms after the wake-up run now. Their next deadline
    // still counts from the old one, so running early does not shift the rhythm.
    return ready + runTimersDueBy(after + most / 2, after);
}

void RunLoop::runFor(double seconds) {
    TimePoint deadline = now() + toDuration(seconds);
    for (;;) {
        // Timers run before the deadline check, so those already due run even when seconds is
        // zero.
        runDueTimers();
        TimePoint current = now();
        if (current >= deadline) break;
        // Worked out afresh each turn, as callbacks may have changed the timers. One wait lasts at
        // most a second, and a longer one takes several turns.
        TimePoint wake = deadline;
        for (const Timer& t : timers_) wake = std::min(wake, t.due);
        runReadyDescriptors(std::clamp<Clock::duration>(wake - current, Clock::duration::zero(),
                                                        std::chrono::seconds(1)));
    }
}

}  // namespace Platform::CoreFoundation
