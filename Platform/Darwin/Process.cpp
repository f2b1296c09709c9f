/*
 * Returns the system's process id as a plain int.
 */
#include "Platform/Darwin/Process.h"

#include <unistd.h>

namespace Platform::Darwin {

int processID() { return static_cast<int>(getpid()); }

}  // namespace Platform::Darwin
