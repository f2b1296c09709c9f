#pragma once
// A repeating timer on the calling thread's current run loop, removed when the timer object goes. "Current" is
// the main loop unless a scope has made another loop current on this thread (tests use a loop on a clock of
// their own and pump it).

#include "Platform/CoreFoundation/RunLoop.h"

namespace Platform::CoreFoundation {

RunLoop& currentRunLoop();

class ScopedCurrentRunLoop {
public:
    explicit ScopedCurrentRunLoop(RunLoop& loop);
    ~ScopedCurrentRunLoop();
    ScopedCurrentRunLoop(const ScopedCurrentRunLoop&) = delete;
    ScopedCurrentRunLoop& operator=(const ScopedCurrentRunLoop&) = delete;

private:
    RunLoop* previous_;
};

class RunLoopTimer {
public:
    // Added to the current loop: fires after firstDelay seconds, then every interval seconds.
    RunLoopTimer(double firstDelay, double interval, RunLoop::Callback callback);
    ~RunLoopTimer() { invalidate(); }
    RunLoopTimer(const RunLoopTimer&) = delete;
    RunLoopTimer& operator=(const RunLoopTimer&) = delete;

    // Removes the timer from its loop; later calls do nothing.
    void invalidate();
    RunLoop* loop() const { return loop_; }

private:
    RunLoop* loop_;
    RunLoop::TimerId id_;
};

}  // namespace Platform::CoreFoundation
