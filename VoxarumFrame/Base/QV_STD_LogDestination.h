#pragma once
// Where the log goes: chosen once per process, on the first accepted message.
#include <cstdio>

namespace QV_STD::logging {

// Opens the desktop log file, or the one in the desktop's "vost-log" entry; null means standard error.
// Reports its steps on standard error, never through the log.
FILE* chooseLogDestination();

}  // namespace QV_STD::logging
