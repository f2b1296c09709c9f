#pragma once
// Logging "{}"-style messages: fmt formats the text, the log writes it as it stands, so a "%" in the result is
// never read as a conversion.

#include <fmt/format.h>

#include <utility>

#include "VoxarumFrame/QV_STD.h"

namespace QV_STD {

template <class... Arguments>
void printFormatted(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), format, std::forward<Arguments>(arguments)...);
    text.push_back('\0');
    printText(text.data());
}

}  // namespace QV_STD
