#pragma once
// Whether the volume holding a path tells names apart by letter case: 1 when it does, anything else when not.
#include <optional>
#include <string>

namespace Platform::Darwin {

// Linux file systems keep names as raw bytes, so every volume answers 1 unless a test says otherwise.
int volumeCaseSensitivity(const std::string& path);
// Tests make volumes case-insensitive (any value but 1) and restore the default with none.
void overrideVolumeCaseSensitivity(std::optional<int> answer);

}  // namespace Platform::Darwin
