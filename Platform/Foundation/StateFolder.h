#pragma once
// The user's folder for what a program keeps of its own state, its log among them: $VOXARUM_ROOT/state where the
// whole product's folders are moved (tests, trial installs), else $XDG_STATE_HOME when it names an absolute path,
// else ~/.local/state.

#include <optional>
#include <string>

namespace Platform::Foundation {

// The folder need not exist; nothing without any of the variables above.
std::optional<std::string> userStateFolder();

}  // namespace Platform::Foundation
