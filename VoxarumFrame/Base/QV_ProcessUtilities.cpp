/*
 * Passes the clock, process id and thread naming calls straight to the platform layer, whose
 * headers callers then need not include.
 */
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"

#include "Platform/Darwin/Clock.h"
#include "Platform/Darwin/Process.h"
#include "Platform/Darwin/ThreadName.h"

namespace QV_STD {

uint64_t absoluteTime() { return Platform::Darwin::absoluteTime(); }
int processID() { return Platform::Darwin::processID(); }
int setThreadName(const char* name) { return Platform::Darwin::setCurrentThreadName(name); }

}  // namespace QV_STD
