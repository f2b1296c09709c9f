/*
 * Builds a small folder tree on disk for each case, hangs it under a preset list's root folder and
 * checks which child findFactoryFolder picks.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/Folders/QV_FactoryFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;

TEST(FactoryFolder, FirstFactoryFolderWithPresets) {
    struct Case {
        std::vector<std::pair<const char*, bool>> children;  // name, holds a preset
        const char* expected;
    };
    // "Factory Old" has the right start but is empty, so the search goes on to "Factory Sounds".
    // "Fact" is too short and "factory" differs in case, so both end without a folder.
    const std::vector<Case> cases = {
        {{{"Mine", true}, {"Factory", true}}, "Factory"},
        {{{"Factory Old", false}, {"Factory Sounds", true}}, "Factory Sounds"},
        {{{"Fact", true}, {"Other", true}}, nullptr},
        {{{"factory", true}}, nullptr},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        const fs::path dir = fs::path(tmp.path()) / "Local";
        for (const auto& [name, holds] : c.children) {
            fs::create_directories(dir / name);
            if (holds) FileFixtures::writeFile(dir / name / "p.kfp", "x");
        }
        // Declared before the list that gets its address, so it is destroyed after it.
        PresetListFixtures::ListViewMan host;
        ModulePresetList list(&host, "Pindra3", "Filter", "Flt", 2);
        PresetFolder* root = list.createRootFolder();
        PresetFolder* local = root->addChild(std::make_unique<PresetFSFolder>("Local", dir.string()));
        PresetFolder* found = findFactoryFolder(local->getChildren());
        EXPECT_EQ(found ? found->getName() : std::string("<none>"), c.expected ? c.expected : "<none>")
            << c.children.front().first;
    }
}
