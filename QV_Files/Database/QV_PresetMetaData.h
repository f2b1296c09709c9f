#pragma once
// The meta data of one preset as the preset database reads it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QV_Presets {

struct MetaData {
    std::string author;
    std::string usage;
    std::string description;
    std::string bank;
    // Tag-group id -> the preset's tag ids in that group, ascending. The favourites group is left out.
    std::map<int64_t, std::vector<int64_t>> tags;
};

}  // namespace QV_Presets
