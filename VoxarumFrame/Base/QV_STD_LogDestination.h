#pragma once
// Where the log goes: chosen once per process, on the first accepted message.
//
// 1. A file "Pindra3.log" the user made on the desktop, started afresh by each process; else the same file in a
//    "vost-log" entry on the desktop.
// 2. Otherwise the standard error, when the user asks for it with the variable below (set to anything but "0").
// 3. Otherwise "Pindra3.log" in the product's folder of the user's state folder, appended to by every process and
//    kept to a bounded size (it rotates to "Pindra3.log.1").
// 4. When none of these can be had, nowhere: a plug-in writes nothing to its host's terminal unasked.
#include <cstdint>

#include "VoxarumFrame/Base/QV_STD_LogFile.h"

namespace QV_STD::logging {

inline constexpr const char* kStandardErrorVariable = "PINDRA3_LOG_TO_STDERR";
// The state folder's log rotates once it holds this many bytes.
inline constexpr uint64_t kStateLogLimit = 1024 * 1024;

struct Destination {
    LogFile* file = nullptr;  // the file given, when it was opened
    bool standardError = false;
};

// Opens the chosen file, if any, in `file`. The steps that find the desktop file are reported on the standard
// error only when the user asked for the log there.
Destination chooseLogDestination(LogFile& file);

// Whether the user asked for the log on the standard error.
bool standardErrorRequested();

}  // namespace QV_STD::logging
