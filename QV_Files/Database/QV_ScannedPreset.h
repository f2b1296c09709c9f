#pragma once
// One preset file found by a scan, as it goes into the preset database.
#include <cstdint>
#include <string>
#include <vector>

namespace QV_Presets {

struct ScannedPreset {
    int32_t format = 0;  // 0: not inserted
    std::string fsPath;
    std::string dbPath;  // of the file's folder
    int64_t modified = 0;
    std::string author;
    std::string description;
    std::string usage;
    std::string bank;
    std::vector<int64_t> tags;
};

}  // namespace QV_Presets
