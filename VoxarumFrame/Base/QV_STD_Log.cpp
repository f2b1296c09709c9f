// The log writer: counts messages, chooses the destination once, formats into a stack line buffer and writes
// it out in pieces. A log file takes its own lock per piece, so pieces of messages from different threads may
// interleave but never tear; an audio thread's message waits in a ring for another thread to write it.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <mutex>
#include <optional>

#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FormatEngine.h"
#include "VoxarumFrame/Base/QV_STD_LogDestination.h"
#include "VoxarumFrame/Base/QV_Trace.h"

namespace QV_STD {
namespace {
// Messages 1 to 100,001 of a process are written; later ones are dropped.
constexpr int32_t kMaxMessages = 100001;
// A piece is written out once the line buffer holds this many characters.
constexpr int kPieceLength = 251;
constexpr int kLineBufferSize = 512;
// Values above this in a %v vector are reported as suspicious.
constexpr double kLargeVectorValue = 100000.0;

std::atomic<LogSink> gSink{nullptr};
std::atomic<void*> gSinkContext{nullptr};
std::atomic<int32_t> gMessageCount{0};
// The destination, set once by the first accepted message; the file stays open until the process ends.
std::atomic<logging::LogFile*> gLogFile{nullptr};
std::atomic<bool> gToStandardError{false};
std::optional<std::once_flag> gSetUp{std::in_place};

// Never destroyed: a module's or the process's last words (the memory report at exit among them) still reach it,
// and nothing of it is left on the heap when a host unloads the plug-in.
logging::LogFile& ownLogFile() {
    alignas(logging::LogFile) static unsigned char storage[sizeof(logging::LogFile)];
    static logging::LogFile* const file = new (storage) logging::LogFile;
    return *file;
}

// Where a piece goes off the audio thread. Without a file or the user's request for the standard error it is
// dropped: a plug-in does not talk on its host's terminal unasked.
void writeOut(const char* piece) {
    if (LogSink sink = gSink.load(std::memory_order_acquire)) {
        sink(gSinkContext.load(std::memory_order_acquire), piece);
    } else if (logging::LogFile* file = gLogFile.load(std::memory_order_acquire)) {
        file->write(piece, std::strlen(piece));
    } else if (gToStandardError.load(std::memory_order_acquire)) {
        std::fputs(piece, stderr);
    }
}

// The message being formatted on this thread: an audio thread's goes into its place in the ring.
thread_local logging::DeferredMessage* tDeferred = nullptr;

void writePiece(const char* piece) {
    if (tDeferred) logging::appendToDeferredMessage(tDeferred, piece);
    else writeOut(piece);
}

enum class FloatKind { Normal, NaN, Infinite };

// Looks at the value as the single-precision float it will usually end up in.
FloatKind testFloat(double value, const char* check) {
    float narrowed = engine::toFloat(value);
    uint32_t bits;
    std::memcpy(&bits, &narrowed, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == 0 && fraction != 0) {
        printMessage("test_Float denormal at check %s", check);
    } else if (exponent == 0xFF) {
        if (fraction != 0) {
            printMessage("test_Float NaN at check %s", check);
            return FloatKind::NaN;
        }
        printMessage("test_Float infinity at check %s", check);
        return FloatKind::Infinite;
    }
    return FloatKind::Normal;
}

class LogLine {
public:
    static constexpr bool kLogWriter = true;

    void text(char c) { putAndCheck(c); }
    void stringChar(char c) { putAndCheck(c); }
    void append(const char* text, int length) {
        for (int i = 0; i < length; ++i) put(text[i]);
    }
    void writeDouble(double value, int decimals) { writeChecked(value, decimals, testFloat(value, "printfdouble")); }
    void writeFloats(const float* values) {
        if (!values) return append("NULL", 4);
        for (int i = 0; i < 4; ++i) {
            if (i) put(' ');
            const FloatKind kind = testFloat(values[i], "logging");
            if (std::fabs(values[i]) > kLargeVectorValue) {
                char report[96];
                std::snprintf(report, sizeof report, "%f - %s", static_cast<double>(values[i]), "logging");
                printMessage("test_Float BIGZAHL at %s", report);
            }
            writeChecked(values[i], 2, kind);
        }
    }
    // Writes what is left and ends the message with a line break unless it ends with one.
    void finish() {
        flush();
        if (written_ && last_ != '\n' && last_ != '\r') writePiece("\n");
    }

private:
    void writeChecked(double value, int decimals, FloatKind kind) {
        if (kind == FloatKind::NaN) return append("NaN", 3);
        if (kind == FloatKind::Infinite) return append("inf", 3);
        char number[engine::kNumberTextSize];
        append(number, engine::writeFixed(number, value, decimals));
    }
    void put(char c) {
        if (c == 0) return;  // would cut the piece short
        if (length_ == kLineBufferSize - 1) flush();
        buffer_[length_++] = c;
        written_ = true;
        last_ = c;
    }
    void putAndCheck(char c) {
        put(c);
        if (c == '\n' || c == '\r' || length_ >= kPieceLength) flush();
    }
    void flush() {
        if (length_ == 0) return;
        buffer_[length_] = 0;
        writePiece(buffer_);
        length_ = 0;
    }

    char buffer_[kLineBufferSize];
    int length_ = 0;
    bool written_ = false;
    char last_ = 0;
};
}  // namespace

void setLogSink(LogSink sink, void* context) {
    gSinkContext.store(context, std::memory_order_release);
    gSink.store(sink, std::memory_order_release);
}

void resetLogForTesting() {
    gMessageCount.store(0);
    gLogFile.store(nullptr);
    ownLogFile().close();
    gToStandardError.store(false);
    logging::resetDeferredMessages();
    gSetUp.reset();
    gSetUp.emplace();
}

namespace {
void chooseDestinationOnce() {
    std::call_once(*gSetUp, [] {
        const logging::Destination destination = logging::chooseLogDestination(ownLogFile());
        gToStandardError.store(destination.standardError, std::memory_order_release);
        gLogFile.store(destination.file, std::memory_order_release);
    });
}

void formatAndWrite(const char* format, FormatArguments& arguments) {
    // The sink of a test takes every message at once, the audio thread's too.
    if (isAudioThreadForLog() && !gSink.load(std::memory_order_acquire)) {
        logging::DeferredMessage* message = logging::claimDeferredMessage();
        if (!message) return;
        logging::DeferredMessage* outer = tDeferred;
        tDeferred = message;
        LogLine line;
        engine::formatConversions(line, format, arguments);
        line.finish();
        tDeferred = outer;
        logging::publishDeferredMessage(message);
        return;
    }
    logging::drainDeferredMessages(&writeOut);
    LogLine line;
    engine::formatConversions(line, format, arguments);
    line.finish();
}
}  // namespace

void flushAudioThreadLog() {
    if (isAudioThreadForLog()) return;
    chooseDestinationOnce();
    logging::drainDeferredMessages(&writeOut);
}

void writeLog(const char* format, FormatArguments arguments) {
    if (!format) return;
    if (gMessageCount.load(std::memory_order_relaxed) >= kMaxMessages) return;
    if (gMessageCount.fetch_add(1, std::memory_order_relaxed) >= kMaxMessages) return;
    if (!isAudioThreadForLog()) chooseDestinationOnce();
    formatAndWrite(format, arguments);
}

void printMessage(const char* format, ...) {
    if (!format) return;
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, false);
    writeLog(format, arguments);
}

void printText(const char* text) { printMessage("%s", text); }

// A trace goes only to a log file (or a test's sink), never to the terminal.
void printTrace(const char* format, ...) {
    if (!format) return;
    if (!isAudioThreadForLog()) chooseDestinationOnce();
    if (!gSink.load(std::memory_order_acquire) && !gLogFile.load(std::memory_order_acquire)) return;
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, false);
    writeLog(format, arguments);
}

}  // namespace QV_STD
