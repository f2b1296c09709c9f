#pragma once
// Logging, assertions, and the framework's own printf/scanf family with the argument block they share.
//
// Conversions: %d %u %x %X %c %s %S %M %m %f %.Nf %% (and %v in the log). There are no flags, widths or length
// modifiers: "%ld" prints "ld" and takes no argument. The texts do not depend on the locale.

#include <cstdarg>
#include <cstddef>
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
// Logs text exactly as given: for messages made elsewhere (fmt::format), whose "%" must not be read as a conversion.
void printText(const char* text);
void printBacktrace();
bool isDebugTrapEnabled();

// Logs the complete assertion line, then traps (debug flag) or throws the line as const char*.
[[noreturn]] void failAssertion(const char* line);

// Copies one argument per conversion into the block (at most 100; later conversions find no argument).
// Printing: integers for %d %u %x %X %c %M %m, doubles for %f and %.Nf, pointers for %s %S %v.
// Scanning: a pointer for every conversion.
void collectFormatArguments(FormatArguments& block, const char* format, va_list arguments, bool scanning);

// Format into a buffer the caller knows to be large enough; return the length written without the zero.
int sprintf(char* target, const char* format, ...);
int sprintv(char* target, const char* format, ...);
int formatArgumentBlock(char* target, const char* format, FormatArguments arguments);
// Capacity-checked forms for fixed buffers: the text is cut to capacity - 1 characters and always terminated.
int snprintf(char* target, size_t capacity, const char* format, ...);
int formatArgumentBlock(char* target, size_t capacity, const char* format, FormatArguments arguments);
// Fixed-point text of a double, no terminating zero; returns the characters written.
int formatDouble(char* out, const double* value, int decimals);

// Scan text; return the number of conversions reached (see scanArgumentBlock). %s copies without a limit.
int SScanf(const char* text, const char* format, ...);
int SScanfText(const char* text, const char* format, ...);
int scanArgumentBlock(const char* text, const char* format, FormatArguments arguments);
// Bounded form: every %s target holds stringCapacity bytes; longer fields are cut there (the rest is skipped).
int SScanfBounded(const char* text, size_t stringCapacity, const char* format, ...);
int scanArgumentBlock(const char* text, const char* format, FormatArguments arguments, size_t stringCapacity);
// Reads a decimal number at the start of text; returns the characters consumed.
int stringToDouble(const char* text, float* out, bool allowComma);

// Test hook: while a sink is set, every piece the log writes goes to it instead of the file or stderr.
using LogSink = void (*)(void* context, const char* piece);
void setLogSink(LogSink sink, void* context);
// Test hook: forgets the message count and the chosen destination (closing a log file), so that the next
// message chooses again. Only while no other thread logs.
void resetLogForTesting();

}  // namespace QV_STD

#define QV_STRINGIZE_IMPL(x) #x
#define QV_STRINGIZE(x) QV_STRINGIZE_IMPL(x)
#define QV_ASSERT_LINE(text) "Assert failed at " __FILE__ " line " QV_STRINGIZE(__LINE__) ": \"" text "\""
// QV_ASSERT(condition, "text"): text is a string literal naming what failed.
#define QV_ASSERT(condition, text)                                 \
    do {                                                           \
        if (!(condition)) QV_STD::failAssertion(QV_ASSERT_LINE(text)); \
    } while (0)
