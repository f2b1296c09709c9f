#pragma once
// Small helpers for tests that lay out files and folders in a temporary folder.
#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace FileFixtures {

inline void writeFile(const boost::filesystem::path& path, const std::string& text) {
    boost::filesystem::create_directories(path.parent_path());
    std::ofstream(path.string(), std::ios::binary) << text;
}

inline std::string readFile(const boost::filesystem::path& path) {
    std::ifstream in(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned permissionsOf(const boost::filesystem::path& path) {
    return unsigned(boost::filesystem::status(path).permissions()) & 07777u;
}

}  // namespace FileFixtures
