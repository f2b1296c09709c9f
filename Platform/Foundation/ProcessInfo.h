#pragma once
// Process and system facts the framework prints in its logs and reports.
#include <string>

namespace Platform::Foundation {

// "<distribution name> (<kernel name> <kernel release>)", or the kernel part alone without os-release.
std::string operatingSystemVersionString();
// The short name the process was started under.
std::string processName();

}  // namespace Platform::Foundation
