#pragma once
// A preset file name as the engine keeps it ("Bass.kfp"): base name and extension. Only names of 5 or more
// characters are split; the split is at the last "." after the first character, and a name without one is all
// base name with an empty extension.
#include <optional>
#include <string>

struct QV_PresetFileName {
    std::string base;
    std::string extension;  // without its dot

    static std::optional<QV_PresetFileName> split(const std::string& fileName);
};
