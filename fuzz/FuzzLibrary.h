#pragma once
// A small preset library for the fuzz targets of the library's readers: the tests' vocabulary, three presets in
// two folders with marks and tags, opened the way a plug-in start opens it.
#include <memory>
#include <string>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"

namespace FuzzTargets {

struct FuzzLibrary {
    static constexpr const char* kManufacturer = "vost";
    static constexpr const char* kProduct = "Pindra3";

    preset_database_test::PresetWorld world;
    std::unique_ptr<QV_Presets::Database> database;

    FuzzLibrary();
    // Marks back to those of the start: an import between two inputs must not change what the next one meets.
    void resetMarks();
};

// One for the process, removed with its folder when the process ends.
FuzzLibrary& sharedFuzzLibrary();

// The bytes of a file, empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace FuzzTargets
