#pragma once
// Expectations kept as text files under tests/Projects/Talvin3/Product/golden/. With PINDRA3_WRITE_GOLDEN=1 in the
// environment the tests write what the current build measures into those files instead of comparing, so an
// intended change of sound or of the parameter table is one run and a reviewed diff.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace GoldenFiles {

inline bool writing() {
    const char* value = std::getenv("PINDRA3_WRITE_GOLDEN");
    return value && *value && std::string(value) != "0";
}

inline std::string path(const std::string& name) { return std::string(PINDRA3_GOLDEN_DIR) + "/" + name; }

// The stored text; empty when the file is missing.
inline std::string read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool write(const std::string& name, const std::string& text) {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

}  // namespace GoldenFiles
