// Assertions and the stack dump.
#include "Platform/Darwin/Backtrace.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_STD {
namespace {
constexpr int kMaxBacktraceFrames = 128;
// Developers who want failed assertions to stop in the debugger build with VOXARUM_DEBUG_TRAP; every other
// build throws, so that hosts can recover.
#ifdef VOXARUM_DEBUG_TRAP
constexpr bool kDebugTrap = true;
#else
constexpr bool kDebugTrap = false;
#endif
}  // namespace

bool isDebugTrapEnabled() { return kDebugTrap; }

void failAssertion(const char* line) {
    // Through "%s": an assertion text may itself contain "%".
    printMessage("%s", line);
    if (isDebugTrapEnabled()) __builtin_trap();
    throw line;
}

void printBacktrace() {
    Platform::Darwin::BacktraceLines lines(kMaxBacktraceFrames);
    for (int i = 0; i < lines.count(); ++i) printMessage("%s", lines.line(i));
}

}  // namespace QV_STD
