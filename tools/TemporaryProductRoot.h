#pragma once
// A temporary VOXARUM_ROOT for a program that has no business with the user's own product folders (preferences,
// MIDI assignments, presets): the product's folders go into a fresh temporary folder while the object lives, and
// that folder goes with everything in it when the object does. A root the caller set already is kept as it is.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TemporaryProductRoot {
public:
    TemporaryProductRoot() {
        if (const char* given = std::getenv("VOXARUM_ROOT"); given && *given) return;
        std::error_code failure;
        std::string pattern = (std::filesystem::temp_directory_path(failure) / "pindra3-root-XXXXXX").string();
        if (failure || !mkdtemp(pattern.data())) return;
        path_ = pattern;
        setenv("VOXARUM_ROOT", path_.c_str(), 1);
    }
    ~TemporaryProductRoot() {
        if (path_.empty()) return;
        unsetenv("VOXARUM_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryProductRoot(const TemporaryProductRoot&) = delete;
    TemporaryProductRoot& operator=(const TemporaryProductRoot&) = delete;

    // The folder made, or empty when the caller's root is kept.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
