#pragma once
// Trace lines: how the code went (a curve read, a menu's copied text freed, an object deleted), which tells a
// developer reading the log file something and a musician nothing. They go to the log only while it is written to
// a file the user asked for (the desktop log) or to a test's sink: on the standard error, which a host shows in its
// terminal, they would only bury the lines that matter. Same conversions as the log call.

namespace QV_STD {

void printTrace(const char* format, ...);

}  // namespace QV_STD
