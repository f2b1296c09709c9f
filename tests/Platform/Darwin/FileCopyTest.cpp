// Copies between the test's temporary folder and a tmpfs of its own, the two file systems a musician's folders may
// span (a second disk, a tmpfs /tmp): the bytes arrive whole or not at all, and what failed is said.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Darwin/FileCopy.h"
#include "support/TempFolder.h"
#include "support/TmpfsMount.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace file_copy_test {

namespace fs = std::filesystem;

namespace {

using Platform::Darwin::copyFile;
using Platform::Darwin::CopyTarget;

// The mode is set after the bytes are written, so a read-only file can be made too, and it is set
// exactly, whatever the umask took away at creation.
void writeFile(const std::string& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Directory order is unspecified, so the names are sorted to compare equal to a fixed list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that differ from place to place, so that a piece copied twice or left out shows.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    // The first term alone would repeat every 256 bytes and hide a swapped or repeated block. The
    // second shifts the values after each 4099 bytes: k = 3 gives 137, but k = 4099 gives 138.
    for (size_t k = 0; k < size; ++k) bytes[k] = char((k * 131 + k / 4099) & 0xFF);
    return bytes;
}

// Only the content goes. The folder itself has to stay, since one of those passed in is a mount
// point.
void emptyFolder(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// The order of the members matters: the folder comes first because the paths and the mount are
// made from it, and destruction in reverse order ends the mount before its parent folder goes.
struct TwoFileSystems : ::testing::Test {
    TempFolder temp;
    std::string disk = temp.file("disk");
    TmpfsMount tmpfs{temp.file("tmpfs")};
    std::string other = tmpfs.path();
    fs::perms masked{};

    void SetUp() override {
        // Skipping in SetUp also keeps the test's body from running, so the tests can rely on the
        // second file system being there.
        if (!tmpfs.mounted()) GTEST_SKIP() << "no tmpfs of the test's own: " << tmpfs.why();
        fs::create_directories(disk);
        // The umask can only be read by setting it, so it is cleared and put back at once. It
        // belongs to the whole process.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        masked = fs::perms(mask);
    }
};

}  // namespace

TEST_F(TwoFileSystems, AFileArrivesWholeWithItsPermissionsEitherWay) {
    // The sizes cover no data at all, a small file and one meant to need several rounds of reading
    // and writing. The mode 0444 also checks that a copy can be filled although it ends up
    // read-only.
    struct Case {
        const char* title;
        size_t size;
        fs::perms mode;
        bool toTmpfs;
    } cases[] = {
        {"empty, to the tmpfs", 0, fs::perms(0644), true},
        {"a preset, to the tmpfs", 4000, fs::perms(0640), true},
        {"larger than a buffer, to the tmpfs", 300000, fs::perms(0444), true},
        {"a preset, back to the disk", 4000, fs::perms(0600), false},
        {"larger than a buffer, back to the disk", 300000, fs::perms(0755), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        emptyFolder(disk);
        emptyFolder(other);
        const std::string from = (c.toTmpfs ? disk : other) + "/Pad.kfp";
        const std::string to = (c.toTmpfs ? other : disk) + "/Pad copy.kfp";
        writeFile(from, pattern(c.size), c.mode);
        std::string failure;
        ASSERT_EQ(copyFile(from, to, CopyTarget::MustBeFree, &failure), 0) << failure;
        EXPECT_TRUE(readFile(to) == pattern(c.size)) << "the copy's bytes differ";
        // The umask applies to the copy as to any new file: under a umask of 077 a source of 0755
        // gives a copy of 0700.
        EXPECT_EQ(unsigned(fs::status(to).permissions()), unsigned(c.mode & ~masked));
        EXPECT_TRUE(readFile(from) == pattern(c.size)) << "the source was changed";
        // Listing the whole folder also shows that no temporary file stayed beside the copy.
        EXPECT_EQ(namesIn(c.toTmpfs ? other : disk), std::vector<std::string>{"Pad copy.kfp"});
    }
}

TEST_F(TwoFileSystems, ACopyThatDoesNotFitLeavesNothingUnderTheTargetsName) {
    TmpfsMount small{temp.file("small"), "size=64k"};
    ASSERT_TRUE(small.mounted()) << small.why();
    const std::string from = disk + "/Big.kfp";
    // 1 MiB against a file system of 64 KiB, so the space runs out partway through the writing and
    // not at the creation of the file.
    writeFile(from, pattern(1 << 20));
    writeFile(small.path() + "/Old.kfp", "old");
    // Both kinds run in the same small file system, so a partial file left by the first would show
    // in the listing and take up space for the second.
    for (const CopyTarget kind : {CopyTarget::MustBeFree, CopyTarget::Replace}) {
        const std::string to = small.path() + (kind == CopyTarget::Replace ? "/Old.kfp" : "/Big.kfp");
        std::string failure;
        EXPECT_EQ(copyFile(from, to, kind, &failure), ENOSPC);
        // The text searched for ends in a dot instead of a closing quote: the file being written
        // bears the target's name with something added, not the target's name itself.
        EXPECT_NE(failure.find("writing '" + to + "."), std::string::npos) << failure;
        EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
        EXPECT_EQ(namesIn(small.path()), std::vector<std::string>{"Old.kfp"});
        EXPECT_TRUE(readFile(small.path() + "/Old.kfp") == "old") << "the file the copy was to replace was changed";
    }
    EXPECT_TRUE(readFile(from) == pattern(1 << 20)) << "the source was changed";
}

TEST_F(TwoFileSystems, ATakenNameIsKeptOrReplacedAsAsked) {
    const std::string from = disk + "/Pad.kfp";
    writeFile(from, "new");
    const std::string to = other + "/Pad.kfp";
    writeFile(to, "mine");
    std::string failure;
    EXPECT_EQ(copyFile(from, to, CopyTarget::MustBeFree, &failure), EEXIST);
    EXPECT_EQ(failure, "'" + to + "' exists already");
    EXPECT_EQ(readFile(to), "mine");

    // A link at the target's name is replaced, not written through.
    const std::string elsewhere = disk + "/elsewhere.kfp";
    writeFile(elsewhere, "elsewhere");
    // The name has to be free first, since a symlink cannot be made over an existing file.
    fs::remove(to);
    fs::create_symlink(elsewhere, to);
    ASSERT_EQ(copyFile(from, to, CopyTarget::Replace, &failure), 0) << failure;
    // The link itself is examined here, whereas reading the target would follow it and could not
    // tell the two outcomes apart.
    EXPECT_FALSE(fs::is_symlink(to));
    EXPECT_EQ(readFile(to), "new");
    EXPECT_EQ(readFile(elsewhere), "elsewhere");
    EXPECT_EQ(namesIn(other), std::vector<std::string>{"Pad.kfp"});
}

TEST_F(TwoFileSystems, WhatCannotBeCopiedIsSaidAndLeavesNothing) {
    const std::string pipe = disk + "/Pipe.kfp";
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so a copy that
    // opened it that way would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(disk + "/Folder.kfp");
    struct Case {
        std::string source;
        std::string target;
        int error;
        std::string said;
    } cases[] = {
        {pipe, other + "/a.kfp", EINVAL, "'" + pipe + "' is not a regular file (a named pipe)"},
        {disk + "/Folder.kfp", other + "/b.kfp", EINVAL, "'" + disk + "/Folder.kfp' is not a regular file (a folder)"},
        {disk + "/Missing.kfp", other + "/c.kfp", ENOENT,
         "opening '" + disk + "/Missing.kfp': No such file or directory"},
    };
    // A source that can be read, so the last failure below can only come from the target's side.
    writeFile(disk + "/Real.kfp", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string failure;
        EXPECT_EQ(copyFile(c.source, c.target, CopyTarget::MustBeFree, &failure), c.error);
        EXPECT_NE(failure.find(c.said), std::string::npos) << failure;
    }
    std::string failure;
    // The error number is the same as for a missing source. Only the message tells which of the
    // two sides was at fault.
    EXPECT_EQ(copyFile(disk + "/Real.kfp", other + "/No folder/e.kfp", CopyTarget::MustBeFree, &failure), ENOENT);
    EXPECT_EQ(failure, "creating a file beside '" + other + "/No folder/e.kfp': No such file or directory");
    // The fixture is built anew for each test, so this covers all the failed copies above.
    EXPECT_TRUE(fs::is_empty(other));
}

}  // namespace file_copy_test
