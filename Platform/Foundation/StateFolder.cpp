#include "Platform/Foundation/StateFolder.h"

#include <cstdlib>

namespace Platform::Foundation {

std::optional<std::string> userStateFolder() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (std::string root = variable("VOXARUM_ROOT"); !root.empty()) return root + "/state";
    // A relative path is to be ignored, as for every XDG variable.
    if (std::string state = variable("XDG_STATE_HOME"); !state.empty() && state.front() == '/') return state;
    if (std::string home = variable("HOME"); !home.empty()) return home + "/.local/state";
    return std::nullopt;
}

}  // namespace Platform::Foundation
