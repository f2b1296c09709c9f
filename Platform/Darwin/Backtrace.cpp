/*
 * Captures the calling thread's stack into a fixed local array and keeps its text lines in one
 * allocated block, so a single free releases them all.
 */
#include "Platform/Darwin/Backtrace.h"

#include <execinfo.h>

#include <cstdlib>

namespace Platform::Darwin {
namespace {
constexpr int kMaxFrames = 128;
}

BacktraceLines::BacktraceLines(int maxFrames) {
    void* frames[kMaxFrames];
    if (maxFrames > kMaxFrames) maxFrames = kMaxFrames;
    if (maxFrames <= 0) return;
    int captured = backtrace(frames, maxFrames);
    symbols_ = backtrace_symbols(frames, captured);
    if (symbols_) count_ = captured;
}

BacktraceLines::~BacktraceLines() { std::free(symbols_); }

}  // namespace Platform::Darwin
