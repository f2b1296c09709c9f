/*
 * Packs the variable arguments into a block before formatting, so va_end can follow at once, then
 * writes the text and flushes it so that it shows immediately.
 */
#include "VoxarumFrame/Base/QV_StandardOutput.h"

#include <cstdarg>
#include <cstdio>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_STD {

void printToStandardOutput(const char* format, ...) {
    FormatArguments block;
    va_list arguments;
    va_start(arguments, format);
    collectFormatArguments(block, format, arguments, false);
    va_end(arguments);
    char text[1024];
    formatArgumentBlock(text, sizeof text, format, block);
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace QV_STD
