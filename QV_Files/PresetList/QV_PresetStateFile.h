#pragma once
// Writing a preset's bytes as its file, the way every save does: beside the target, synced, renamed into place.
#include <cstdint>
#include <string>
#include <vector>

namespace QV_PresetStateFile {

// Replaces the file at path; with mustBeFree creates it instead, and fails when another file took the name since
// the caller found it free. False (logged) when nothing was written.
bool write(const std::string& path, const std::vector<uint8_t>& bytes, bool mustBeFree);

}  // namespace QV_PresetStateFile
