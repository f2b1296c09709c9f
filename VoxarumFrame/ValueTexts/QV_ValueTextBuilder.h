#pragma once
// Building blocks of the converters. Texts are assembled in a 500-character inline buffer, so showing a value
// allocates nothing unless a text grows beyond that.

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

namespace QV_ValueToString::detail {

using TextBuffer = fmt::basic_memory_buffer<char, 500>;

template <class... Arguments>
void append(TextBuffer& out, fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    fmt::format_to(std::back_inserter(out), format, std::forward<Arguments>(arguments)...);
}

void appendFixed(TextBuffer& out, int decimals, double x);
void appendSignificant(TextBuffer& out, int digits, float x);
void appendNoteName(TextBuffer& out, int32_t n);

// Float to int without undefined behaviour: NaN gives 0, values beyond int32 the nearest end.
int32_t saturateToInt(double x);

inline QV_ValueString result(const TextBuffer& value, const char* unit) {
    return QV_ValueString(std::string_view(value.data(), value.size()), unit, kQV_ValueTemplate);
}

}  // namespace QV_ValueToString::detail
