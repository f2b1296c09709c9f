#pragma once
// Logging, assertions and the argument block shared by the framework's printf-style routines.

#include <cstdint>

namespace QV_STD {

// One slot per conversion of a format: a 32-bit integer (low four bytes), a double or a pointer.
struct FormatArguments {
    uint64_t slots[100];
    int32_t readIndex;
    int32_t count;
};

// The log call of the whole system. Never reports failure.
void printMessage(const char* format, ...);
void writeLog(const char* format, FormatArguments arguments);
void printBacktrace();
bool isDebugTrapEnabled();

// Logs the complete assertion line, then traps (debug flag) or throws the line as const char*.
[[noreturn]] void failAssertion(const char* line);

// Test hook: while a sink is set, every piece the log writes goes to it instead of the file or stderr.
using LogSink = void (*)(void* context, const char* piece);
void setLogSink(LogSink sink, void* context);

}  // namespace QV_STD

#define QV_STRINGIZE_IMPL(x) #x
#define QV_STRINGIZE(x) QV_STRINGIZE_IMPL(x)
#define QV_ASSERT_LINE(text) "Assert failed at " __FILE__ " line " QV_STRINGIZE(__LINE__) ": \"" text "\""
// QV_ASSERT(condition, "text"): text is a string literal naming what failed.
#define QV_ASSERT(condition, text)                                 \
    do {                                                           \
        if (!(condition)) QV_STD::failAssertion(QV_ASSERT_LINE(text)); \
    } while (0)
