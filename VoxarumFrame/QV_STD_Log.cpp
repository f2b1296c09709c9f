// Temporary log writer: replaced by the full writer of the foundation runtime.
#include "VoxarumFrame/QV_STD.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QV_STD {
namespace {
// The sink and its context are two separate atomics, so the order in which they are stored and
// loaded matters.
std::atomic<LogSink> gSink{nullptr};
std::atomic<void*> gSinkContext{nullptr};
}  // namespace

void setLogSink(LogSink sink, void* context) {
    // The context goes in before the sink, so a thread that already sees the new sink also finds
    // its context.
    gSinkContext.store(context);
    gSink.store(sink);
}

void printMessage(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    size_t n = strlen(buffer);
    // A line end is added only where the text has none and room is left: 510 characters still get
    // one, while a text cut at 511 goes out without it.
    if (n == 0 || (buffer[n - 1] != '\n' && buffer[n - 1] != '\r')) {
        if (n < sizeof buffer - 1) { buffer[n] = '\n'; buffer[n + 1] = 0; }
    }
    if (LogSink sink = gSink.load()) sink(gSinkContext.load(), buffer);
    else fputs(buffer, stderr);
}

void writeLog(const char* format, FormatArguments) { printMessage("%s", format); }
void printBacktrace() {}
bool isDebugTrapEnabled() { return false; }

void failAssertion(const char* line) {
    printMessage("%s", line);
    // The pointer itself is thrown, so the text must outlive the catch, as the literals of
    // QV_ASSERT do.
    throw line;
}
}  // namespace QV_STD
