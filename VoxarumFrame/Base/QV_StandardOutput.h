#pragma once
// Messages that belong on the standard output rather than in the log: object-path errors of scripts and the
// codec and state-reader reports, which users see when they run the engine from a terminal.

namespace QV_STD {

// Formats with the framework's conversions into a bounded buffer (longer texts are cut) and writes the result
// to the standard output.
void printToStandardOutput(const char* format, ...);

}  // namespace QV_STD
