#pragma once
// Log lines written with "{}" placeholders go through the framework's one log call as finished text.
#include <fmt/format.h>

#include <string>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_FormattedLog {

template <typename... Args>
void print(fmt::format_string<Args...> format, Args&&... args) {
    std::string text = fmt::format(format, std::forward<Args>(args)...);
    QV_STD::printMessage("%s", text.c_str());
}

}  // namespace QV_FormattedLog
