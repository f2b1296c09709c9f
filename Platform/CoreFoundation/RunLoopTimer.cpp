/*
 * Ties each timer to the run loop that is current on its thread at construction, falling back to
 * the main loop when no scope has set one.
 */
#include "Platform/CoreFoundation/RunLoopTimer.h"

#include <utility>

namespace Platform::CoreFoundation {
namespace {

thread_local RunLoop* current = nullptr;

}  // namespace

RunLoop& currentRunLoop() { return current ? *current : RunLoop::main(); }

ScopedCurrentRunLoop::ScopedCurrentRunLoop(RunLoop& loop) : previous_(current) { current = &loop; }

// Nested scopes must end in reverse order, since each puts back the loop it replaced.
ScopedCurrentRunLoop::~ScopedCurrentRunLoop() { current = previous_; }

RunLoopTimer::RunLoopTimer(double firstDelay, double interval, RunLoop::Callback callback)
    : loop_(&currentRunLoop()), id_(loop_->addTimer(firstDelay, interval, std::move(callback))) {}

void RunLoopTimer::invalidate() {
    if (!loop_) return;
    loop_->removeTimer(id_);
    loop_ = nullptr;
}

}  // namespace Platform::CoreFoundation
