// The formatter: the framework's sprintf family over the argument block.
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FormatEngine.h"

namespace QV_STD {
namespace {

// Fills the caller's buffer; characters beyond capacity - 1 are dropped so the zero always fits.
class BufferOutput {
public:
    // Makes formatConversions skip only the '%' of an unknown conversion, so "%q" comes out as
    // "q".
    static constexpr bool kLogWriter = false;

    // capacity must be at least 1, or the limit wraps around; formatChecked returns early for 0.
    // SIZE_MAX makes the limit practically unreachable.
    BufferOutput(char* target, size_t capacity) : target_(target), limit_(capacity - 1) {}

    void text(char c) { put(c); }
    void stringChar(char c) { put(c); }
    void append(const char* text, int length) {
        for (int i = 0; i < length; ++i) put(text[i]);
    }
    void writeDouble(double value, int decimals) {
        char number[engine::kNumberTextSize];
        append(number, engine::writeFixed(number, value, decimals));
    }
    void writeFloats(const float* values) {
        if (!values) return append("NULL", 4);
        for (int i = 0; i < 4; ++i) {
            if (i) put(' ');
            writeDouble(values[i], 2);
        }
    }
    // Returns the number of characters stored, not the length the full text would have had as the
    // C library's snprintf does. With capacity 8, a text of 10 characters stores 7 and returns 7.
    int finish() {
        target_[length_] = 0;
        return static_cast<int>(length_);
    }

private:
    // Characters past the limit are swallowed rather than stopping the walk, so the remaining
    // conversions still take their arguments.
    void put(char c) {
        if (length_ < limit_) target_[length_++] = c;
    }
    char* target_;
    size_t limit_;
    size_t length_ = 0;
};

// All the public functions below end here. On a null target, a null format or zero capacity it
// returns 0 without touching target, so the buffer is not even terminated in those cases.
int formatChecked(char* target, size_t capacity, const char* format, FormatArguments& arguments) {
    if (!target) {
        printMessage("QV_STD::sprintv target NULL");
        return 0;
    }
    if (!format) {
        printMessage("QV_STD::sprintv format NULL");
        return 0;
    }
    if (capacity == 0) return 0;
    BufferOutput out(target, capacity);
    engine::formatConversions(out, format, arguments);
    return out.finish();
}

}  // namespace

int formatArgumentBlock(char* target, size_t capacity, const char* format, FormatArguments arguments) {
    return formatChecked(target, capacity, format, arguments);
}

int formatArgumentBlock(char* target, const char* format, FormatArguments arguments) {
    // No real bound applies here, nor in sprintv and sprintf: target must have room for the whole
    // text and its zero.
    return formatChecked(target, SIZE_MAX, format, arguments);
}

int snprintf(char* target, size_t capacity, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, false);
    return formatChecked(target, capacity, format, arguments);
}

int sprintv(char* target, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, false);
    return formatChecked(target, SIZE_MAX, format, arguments);
}

int sprintf(char* target, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, false);
    return formatChecked(target, SIZE_MAX, format, arguments);
}

}  // namespace QV_STD
