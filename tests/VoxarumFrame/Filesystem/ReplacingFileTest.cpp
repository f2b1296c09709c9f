/*
 * Checks that a replacing file collects its bytes in a second file in the target's folder and
 * touches the target only on a successful commit. Both tests count the entries of a fresh
 * temporary folder, so a leftover shows up as one entry too many.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "support/TempFolder.h"

namespace ReplacingFileTests {

namespace fs = boost::filesystem;

namespace {

size_t entriesIn(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(ReplacingFile, TheOldFileStaysUntilTheNewOneIsComplete) {
    TempFolder temp;
    const fs::path target = temp.file("prefs.txt");
    std::ofstream(target.string()) << "old";
    {
        QV_ReplacingFile file(target);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.write("new", 3), 3u);
        EXPECT_EQ(FileFixtures::readFile(target), "old");
        // The target and the unfinished file beside it; the latter goes when the object leaves
        // this block without a commit.
        EXPECT_EQ(entriesIn(temp.path()), 2u);
    }
    EXPECT_EQ(FileFixtures::readFile(target), "old") << "abandoned without commit";
    EXPECT_EQ(entriesIn(temp.path()), 1u);

    QV_ReplacingFile file(target);
    file.write("new", 3);
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(FileFixtures::readFile(target), "new");
    EXPECT_EQ(entriesIn(temp.path()), 1u);
}

TEST(ReplacingFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
    TempFolder temp;
    EXPECT_FALSE(QV_ReplacingFile(temp.file("missing/prefs.txt")).isOpen());

    const fs::path folder = temp.file("taken");
    fs::create_directories(folder / "inside");
    // Opening works because the new file is made beside the target. Only the commit meets the
    // obstacle: a file cannot replace a folder that has something in it.
    QV_ReplacingFile file(folder);
    ASSERT_TRUE(file.isOpen());
    file.write("x", 1);
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.error().empty());
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(entriesIn(temp.path()), 1u);
}

}  // namespace ReplacingFileTests
