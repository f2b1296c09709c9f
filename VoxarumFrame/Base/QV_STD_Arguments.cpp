// The argument block: collecting variable arguments per conversion, and reading them back.
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FormatEngine.h"

namespace QV_STD {
namespace {
// Derived from the array itself, so the limit in collectFormatArguments follows a change of its
// size.
constexpr int32_t kSlotCount = static_cast<int32_t>(sizeof(FormatArguments::slots) / sizeof(uint64_t));

enum class Slot { None, Int, Double, Pointer };

// The "." of "%.Nf" gives None here; collectFormatArguments handles that form itself.
Slot printingSlot(char conversion) {
    switch (conversion) {
        case 'd': case 'u': case 'x': case 'X': case 'c': case 'M': case 'm': return Slot::Int;
        case 'f': return Slot::Double;
        case 's': case 'S': case 'v': return Slot::Pointer;
        default: return Slot::None;
    }
}

// Only the conversions the scanner reads take a pointer, so that the slots stay in step with it.
Slot scanningSlot(char conversion) {
    switch (conversion) {
        case 'd': case 'u': case 'x': case 'X': case 'c': case 'f': case 's': case 'S': return Slot::Pointer;
        default: return Slot::None;
    }
}
}  // namespace

// Walks the format once and stores each argument as raw bits in conversion order. No type is kept
// with a slot, so the readers nextInt, nextPointer and nextDouble must be called in the same order
// and with the same types.
void collectFormatArguments(FormatArguments& block, const char* format, va_list arguments, bool scanning) {
    block.readIndex = 0;
    block.count = 0;
    if (!format) return;
    va_list list;
    // Reading from a copy leaves the caller's list where it was.
    va_copy(list, arguments);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        const char conversion = p[1];
        Slot slot = scanning ? scanningSlot(conversion) : printingSlot(conversion);
        if (!scanning && conversion == '.') {
            engine::Precision precision = engine::parsePrecision(p + 2);
            if (!precision.valid) {
                engine::reportFormatMismatch();
                // A rejected precision takes no argument. Reading resumes at the character that
                // stopped the parse, so "%.3d" goes on with "d" as ordinary text.
                p = precision.end;
                continue;
            }
            slot = Slot::Double;
            // For "%.3f" the end is the "f", so p moves to the "3" and the common step of two
            // lands just behind the "f".
            p = precision.end - 1;  // the step below passes the "f"
        }
        // A lone "%" at the end of the format also comes here with a zero byte as its conversion;
        // the step of one stops on the terminator instead of passing it.
        if (slot == Slot::None) {
            // "%%" passes both characters; after any other "%" the character is ordinary text.
            p += conversion == '%' ? 2 : 1;
            continue;
        }
        p += 2;
        // A full block takes no more arguments: the engines then report the missing ones.
        if (block.count >= kSlotCount) continue;
        uint64_t& target = block.slots[block.count++];
        if (slot == Slot::Int) {
            // The cast through uint32_t keeps the upper four bytes zero: -1 is stored as
            // 0xFFFFFFFF, and nextInt turns it back into -1.
            target = static_cast<uint32_t>(va_arg(list, int));
        } else if (slot == Slot::Double) {
            // A float passed through variable arguments arrives as a double, so this one type
            // serves both.
            double value = va_arg(list, double);
            std::memcpy(&target, &value, sizeof value);
        } else {
            target = reinterpret_cast<uintptr_t>(va_arg(list, void*));
        }
    }
    va_end(list);
}

namespace engine {

int32_t nextInt(FormatArguments& arguments) {
    // Throws a string literal when the format asks for more than was collected, so an unfilled
    // slot is never read.
    if (arguments.readIndex < 0 || arguments.readIndex >= arguments.count) throw "Error in getNextInt";
    return static_cast<int32_t>(static_cast<uint32_t>(arguments.slots[arguments.readIndex++]));
}

void* nextPointer(FormatArguments& arguments) {
    if (arguments.readIndex < 0 || arguments.readIndex >= arguments.count) throw "Error in getNextPtr";
    return reinterpret_cast<void*>(static_cast<uintptr_t>(arguments.slots[arguments.readIndex++]));
}

double nextDouble(FormatArguments& arguments) {
    if (arguments.readIndex < 0 || arguments.readIndex >= arguments.count) throw "Error in getNextDouble";
    double value;
    std::memcpy(&value, &arguments.slots[arguments.readIndex++], sizeof value);
    return value;
}

// Expects p just behind the "." and returns the character where parsing stopped, which is the "f"
// when the result is valid.
Precision parsePrecision(const char* p) {
    bool sign = false;
    bool negative = false;
    if (*p == '+') { sign = true; ++p; }
    if (*p == '-') { sign = negative = true; ++p; }
    int decimals = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        digits = true;
        // Digits beyond the limit are skipped but no longer added, which keeps a long run from
        // growing the number; the result can still exceed kMaxDecimals.
        if (decimals <= kMaxDecimals) decimals = decimals * 10 + (*p - '0');
    }
    // Without digits "%.f" means two decimals, while a bare sign as in "%.+f" means none.
    if (!digits) decimals = sign ? 0 : 2;
    // A minus sign is accepted only with zero decimals: "%.-0f" is valid, "%.-2f" is not.
    bool valid = *p == 'f' && !(negative && decimals != 0);
    return {valid, decimals, p};
}

void reportFormatMismatch() {
    std::fputs("format mismatch error\n", stdout);
    std::fflush(stdout);
}

}  // namespace engine
}  // namespace QV_STD
