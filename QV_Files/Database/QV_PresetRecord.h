#pragma once
// The preset library's record of one preset file: one row of a preset list as the preset database reads it.
#include <cstdint>
#include <string>

namespace QV_Presets {

// Tag ids below this are the junk mark (0) and the favourite marks; from it on the tags of the vocabulary.
constexpr int64_t kFirstVocabularyTagID = 10000;

struct PresetRecord {
    int64_t id = 0;
    std::string name;        // file name without extension
    std::string extension;   // of the stored format, with its point; "" for an unknown format
    std::string fsPath;      // the folder on disk that holds the file; "" when no root folder holds dbPath
    std::string dbPath;      // the database path of that folder
    int32_t favourite = -1;  // -1 none, 0 junk, 1 and up a favourite mark
};

}  // namespace QV_Presets
