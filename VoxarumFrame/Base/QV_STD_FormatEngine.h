#pragma once
// The conversion walk shared by the formatter and the log writer. They differ only in their output: the
// formatter fills a caller's buffer, the log writer fills a line buffer that it writes out in pieces, tests
// floats before it writes them, and drops unknown conversions with the character after them.

#include <cstdint>
#include <cstring>
#include <memory>

#include "VoxarumFrame/Text/QV_String.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Fills the FormatArguments `block` from the variadic arguments after `format`, the last named parameter of
// the enclosing function. The list is closed before anything can throw.
#define QV_STD_COLLECT_ARGUMENTS(block, format, scanning)                 \
    va_list block##List;                                                  \
    va_start(block##List, format);                                        \
    QV_STD::collectFormatArguments(block, format, block##List, scanning); \
    va_end(block##List)

namespace QV_STD::engine {

// Precisions above this are cut to it, so that a number's text (sign, ten integer digits, a carry digit, the
// point and the decimals) always fits kNumberTextSize bytes. A double has no meaningful digit that far out.
constexpr int kMaxDecimals = 200;
constexpr int kNumberTextSize = kMaxDecimals + 16;
// %S writes strings of 1 to this many code units; longer ones write nothing.
constexpr long kMaxStringUnits = 10000;

int32_t nextInt(FormatArguments& arguments);
void* nextPointer(FormatArguments& arguments);
double nextDouble(FormatArguments& arguments);

int writeSigned(char* out, int32_t value);
int writeUnsigned(char* out, uint32_t value);
int writeHex(char* out, uint32_t value, bool upperCase);
// Note name for note mod 12 and the octave (note div 12); negative notes write "N/A" (or "n/a") and the octave.
int writeNoteName(char* out, int32_t note, bool upperCase);

// "%." + optional "+" + optional "-" + digits + "f". `end` is the first character after the digits.
struct Precision {
    bool valid;
    int decimals;
    const char* end;
};
Precision parsePrecision(const char* afterPoint);
// A bad precision is reported on standard output, not in the log.
void reportFormatMismatch();
// formatDouble with the decimals cut to kMaxDecimals, so that out needs only kNumberTextSize bytes.
int writeFixed(char* out, double value, int decimals);
// Narrows to single precision; values beyond its range become infinities.
float toFloat(double value);

// Walks the format, writing through out:
//   out.text(c)          ordinary character of the format
//   out.stringChar(c)    one character of a %s or %S text
//   out.append(s, n)     the text of any other conversion
//   out.writeDouble(v, decimals), out.writeFloats(pointer)   %f / %.Nf and %v
//   Output::kLogWriter   true: an unknown conversion drops "%", its character and the one after it
template <class Output>
void formatConversions(Output& out, const char* format, FormatArguments& arguments) {
    char number[kNumberTextSize];
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.text(*p++);
            continue;
        }
        const char conversion = p[1];
        switch (conversion) {
            case 'd': out.append(number, writeSigned(number, nextInt(arguments))); break;
            case 'u': out.append(number, writeUnsigned(number, static_cast<uint32_t>(nextInt(arguments)))); break;
            case 'x':
            case 'X':
                out.append(number, writeHex(number, static_cast<uint32_t>(nextInt(arguments)), conversion == 'X'));
                break;
            case 'c': number[0] = static_cast<char>(nextInt(arguments)); out.append(number, 1); break;
            case 'M':
            case 'm': out.append(number, writeNoteName(number, nextInt(arguments), conversion == 'M')); break;
            case 's': {
                const char* text = static_cast<const char*>(nextPointer(arguments));
                if (!text) text = "NULL";
                while (*text) out.stringChar(*text++);
                break;
            }
            case 'S': {
                const QV_String* string = static_cast<const QV_String*>(nextPointer(arguments));
                long units = string ? string->length() : 0;
                if (units >= 1 && units <= kMaxStringUnits) {
                    long size = static_cast<long>(Platform::CoreFoundation::maxSystemTextBytes(units));
                    std::unique_ptr<char[]> text(new char[size + 1]);
                    string->getSystemText(text.get(), size, 0);
                    for (const char* c = text.get(); *c; ++c) out.stringChar(*c);
                }
                break;
            }
            case 'f': out.writeDouble(nextDouble(arguments), 2); break;
            case 'v': out.writeFloats(static_cast<const float*>(nextPointer(arguments))); break;
            case '%': out.append("%", 1); break;
            case '.': {
                Precision precision = parsePrecision(p + 2);
                if (precision.valid) {
                    out.writeDouble(nextDouble(arguments), precision.decimals);
                    p = precision.end + 1;
                } else {
                    reportFormatMismatch();
                    p = precision.end;
                }
                continue;
            }
            default:
                if (Output::kLogWriter) {
                    p += conversion ? 2 : 1;
                    if (*p) ++p;
                } else {
                    ++p;
                }
                continue;
        }
        p += 2;
    }
}

}  // namespace QV_STD::engine
