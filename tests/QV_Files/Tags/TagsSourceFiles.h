#pragma once
// The two files the tags database is built from, as the tests of its build write them: a tag definition
// (favourites, categories with sub-groups and aliases, a paired group) and a mapping of two lines.
#include <fstream>
#include <string>

namespace tags_source_files {

inline const char* const kDefinition =
    "Favourites: 3\n"
    "\n"
    "Categories:\n"
    "'Bass:Sub, Deep,\n"
    "Lead/Leads:Pluck/Plucked'\n"
    "\n"
    "Character:\n"
    "'Warm, Cold'\n";
inline const char* const kMapping =
    "Synth\nNKSVersion=1.5\nCategory,'Bass','Sub','Bass','Sub'\nCharacter,'Warm','Dark'\n";

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tags_source_files
