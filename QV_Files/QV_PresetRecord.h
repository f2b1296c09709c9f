#pragma once
// The preset library's record of one preset file.
#include <cstdint>
#include <string>

namespace QV_Presets {

struct PresetRecord {
    uint64_t presetID = 0;
    std::string name;       // file name without extension
    std::string extension;  // with its dot
    std::string folderPath; // the folder on disk that holds the file
    std::string dbPath;     // the database path of that folder
    int favourite = -1;     // favourite mark, -1 for none
};

}  // namespace QV_Presets
