/*
 * Checks that a private temporary folder is created, reused, replaced and emptied correctly on a
 * real file system. The fixture points XDG_RUNTIME_DIR at a new folder for each test and restores
 * the old value afterwards, so the paths under test stay inside it. Each test asks for a folder by
 * name, tampers with it or fills it, and then looks at the result of the next call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/PrivateTempFolder.h"
#include "support/TempFolder.h"

namespace stdfs = std::filesystem;
namespace Foundation = Platform::Foundation;

namespace {

// Uses lstat, so a link reports its own type and not its target's. The struct starts zeroed: if
// lstat fails, the mode stays 0 and the directory check fails.
mode_t modeOf(const stdfs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

// Points the runtime folder at a fresh temporary folder for one test.
class PrivateTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    TempFolder runtime;
    std::optional<std::string> saved;
};

}  // namespace

TEST_F(PrivateTempFolderTest, OwnerOnlyFolderUnderTheRuntimeFolderKeptWhileItIsSound) {
    auto folder = Foundation::privateTempFolder("promises-a");
    ASSERT_TRUE(folder);
    EXPECT_EQ(stdfs::path(*folder).parent_path(), stdfs::path(runtime.path()));
    // rfind with position 0 tests for a prefix, leaving the rest of the name open.
    EXPECT_EQ(stdfs::path(*folder).filename().string().rfind("promises-a-", 0), 0u);
    EXPECT_TRUE(S_ISDIR(modeOf(*folder)));
    EXPECT_EQ(modeOf(*folder) & 0777, 0700u);
    EXPECT_EQ(Foundation::privateTempFolder("promises-a"), folder);
}

TEST_F(PrivateTempFolderTest, FolderThatBecameALinkOrOpenToOthersIsReplaced) {
    auto first = Foundation::privateTempFolder("promises-b");
    ASSERT_TRUE(first);
    // Widens the mode from 0700 to 0777, which must make the next call choose a different path.
    stdfs::permissions(*first, stdfs::perms::group_all | stdfs::perms::others_all, stdfs::perm_options::add);
    auto second = Foundation::privateTempFolder("promises-b");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);

    // Someone swaps the folder for a link to a folder of their choice.
    const stdfs::path elsewhere = stdfs::path(runtime.path()) / "elsewhere";
    stdfs::create_directory(elsewhere);
    // The target is itself owner-only, so the link is the one thing left to object to.
    stdfs::permissions(elsewhere, stdfs::perms::owner_all, stdfs::perm_options::replace);
    stdfs::remove_all(*second);
    stdfs::create_directory_symlink(elsewhere, *second);
    auto third = Foundation::privateTempFolder("promises-b");
    ASSERT_TRUE(third);
    EXPECT_NE(*third, *second);
    EXPECT_FALSE(Foundation::emptyPrivateTempFolder(*second));
}

TEST_F(PrivateTempFolderTest, EmptyingRemovesEntriesButNeverWhatALinkNames) {
    auto folder = Foundation::privateTempFolder("promises-c");
    ASSERT_TRUE(folder);
    const stdfs::path outside = stdfs::path(runtime.path()) / "outside";
    stdfs::create_directory(outside);
    std::ofstream(outside / "keep.txt") << "x";
    std::ofstream(stdfs::path(*folder) / "old.krl-fav") << "{}";
    stdfs::create_directory(stdfs::path(*folder) / "sub");
    std::ofstream(stdfs::path(*folder) / "sub" / "f") << "y";
    // Emptying has to remove this link itself without descending into the folder it points to.
    stdfs::create_directory_symlink(outside, stdfs::path(*folder) / "link");

    EXPECT_TRUE(Foundation::emptyPrivateTempFolder(*folder));
    EXPECT_TRUE(stdfs::is_empty(*folder));
    EXPECT_TRUE(stdfs::exists(outside / "keep.txt"));
}
