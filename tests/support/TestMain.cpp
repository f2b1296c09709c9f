// Every test program runs with VOXARUM_ROOT, HOME and the XDG folders inside one fresh temporary folder,
// so nothing a test does reaches the user's real folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempFolder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TempFolder root;
    std::filesystem::create_directories(root.file("home"));
    setenv("VOXARUM_ROOT", root.file("root").c_str(), 1);
    setenv("HOME", root.file("home").c_str(), 1);
    setenv("XDG_DATA_HOME", root.file("home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", root.file("home/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", root.file("home/Desktop").c_str(), 1);
    return RUN_ALL_TESTS();
}
