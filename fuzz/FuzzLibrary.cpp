/*
 * Builds a preset library on disk, opens it through the database and scans it, so that entries and
 * seeds work on real rows. The constructor runs once, on the first call of sharedFuzzLibrary, and
 * ends with resetMarks, which can be called again later to bring back the same marks.
 */
#include "fuzz/FuzzLibrary.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {

namespace {

// resetMarks finds Warm Pad and Saw Lead by these names, so a rename here must be made there too.
const char* const kPresets[] = {"Pads/Warm Pad", "Pads/Glass", "Leads/Saw Lead"};

}  // namespace

FuzzLibrary::FuzzLibrary() {
    const std::string presets = world.base + "/Presets";
    for (const char* preset : kPresets) {
        const std::string path = presets + "/" + preset + ".kfp";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, "/*@Meta\nAuthor:\n'Ann'\n\n*/\n#QV=Pindra3\n");
    }
    {
        auto first = world.open();
        first->addRootFolder("/User", presets);
        world.initialize(*first);
    }
    world.run("UPDATE main.globals SET scan=0, tagCreate=(SELECT creation FROM tagsDB.tagGlobals);");
    database = world.open();
    database->addRootFolder("/User", presets);
    world.initialize(*database);
    database->getImpl().scanAllPresets(2, false, false, 0);
    database->recreateFolderCache();
    // The marks are selected from main.presets, so they come after the scan.
    resetMarks();
}

void FuzzLibrary::resetMarks() {
    // Emptying the table first keeps a repeated call from adding rows twice.
    world.run("DELETE FROM main.tagMap;"
              "INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets WHERE name='Warm Pad';"
              "INSERT INTO main.tagMap SELECT presetID, 3 FROM main.presets WHERE name='Saw Lead';"
              "INSERT INTO main.tagMap SELECT presetID, 10001 FROM main.presets;");
}

FuzzLibrary& sharedFuzzLibrary() {
    static FuzzLibrary library;
    return library;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace FuzzTargets
