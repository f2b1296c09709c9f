/*
 * Puts leftovers of killed writers beside files of writers still at work, scans, and checks that
 * only the leftovers vanish. The live writers stay open across the scan and commit afterwards,
 * which shows that their temporary files were still in place.
 */
#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "tests/QV_Files/Database/PresetScanSupport.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "QV_Files/Archives/QV_StagingFolder.h"

namespace stale_files_test {

using namespace preset_scan_test;

// Lists files and folders alike, relative to the root, so that an emptied staging folder left
// behind would also show.
std::set<std::string> entriesBelow(const std::string& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string());
    return names;
}

TEST(StaleFiles, AScanRemovesWhatKilledWritersLeftAndKeepsWhatLiveOnesHold) {
    ScanWorld w;
    w.write("Bass/A.kfp", "patch");
    w.write("notes.tmp", "the user's own");
    w.write("B.kfp.tmp", "the user's own");
    // Left by killed writers: a replacing writer's copy, a save's probe, an unpack's staging folder.
    w.write("Bass/A.kfp.0a1b-2c3d-4e5f.tmp", "patch");
    w.write(".A.kfp.0123abcd.tmp", "");
    w.write(".Set.0a1b-2c3d-4e5f.unpack/Set/Z.kfp", "half");
    // Held by writers still at work.
    QV_ReplacingFile saving(boost::filesystem::path(w.root) / "Live.kfp");
    ASSERT_TRUE(saving.isOpen());
    saving.write("x", 1);
    QV_StagingFolder unpacking(boost::filesystem::path(w.root) / "Unpacking");
    ASSERT_TRUE(unpacking.isOpen());
    w.write(fs::relative(unpacking.path().string() + "/U.kfp", w.root).string(), "half");
    // Taken before the scan and with the live writers' temporary names included, since those
    // cannot be written down in advance. Dropping the names with the two leftover markers gives
    // the expected result; the staging folder's contents go too, as their relative paths contain
    // its name.
    const std::set<std::string> live = [&] {
        std::set<std::string> names = entriesBelow(w.root);
        std::erase_if(names, [](const std::string& name) { return name.find("0a1b-2c3d") != std::string::npos ||
                                                                   name.find("0123abcd") != std::string::npos; });
        return names;
    }();

    EXPECT_TRUE(w.scan());
    EXPECT_EQ(entriesBelow(w.root), live);
    EXPECT_EQ(w.rows("name, path"), (Rows{"A|/User/Bass"})) << "no preset of a staging folder is listed";
    // Committing comes last, because it would move the live files out of the state the scan has to
    // respect.
    EXPECT_TRUE(saving.commit());
    EXPECT_TRUE(unpacking.commit(false));
}

}  // namespace stale_files_test
