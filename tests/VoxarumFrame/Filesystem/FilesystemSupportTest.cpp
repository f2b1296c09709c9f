/*
 * Runs the file helpers on real temporary folders and checks both the result and what is left on
 * the disk. The copy and move tests start from the same small tree and make sure that refused
 * calls leave the target alone. The folder tests cover creation, permissions and volumes, and the
 * listing tests cover filtering, order and a walk that meets a link to its own root. Several tests
 * capture the log, because some refusals must stay silent while others must leave a line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FilesystemSupportTests {

namespace fs = boost::filesystem;
using namespace FileFixtures;

namespace {

// Builds a source with text files on two levels and a nested folder without files, which a copy
// that only follows files would lose.
fs::path tree(const TempFolder& temp) {
    fs::path source = temp.file("source");
    writeFile(source / "a.txt", "alpha");
    writeFile(source / "sub" / "b.txt", "beta");
    fs::create_directories(source / "sub" / "empty" / "deeper");
    return source;
}

// Uses lstat, so a link gives its own inode rather than that of its target.
ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_ino;
}

// A temporary folder on another volume than the test's temp folder, when the machine has one.
struct OtherVolumeFolder {
    fs::path path;
    OtherVolumeFolder() {
        // mkdtemp replaces the X characters in this string, so it must be writable, and it holds
        // the real name afterwards.
        std::string pattern = "/dev/shm/voxarum-test-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~OtherVolumeFolder() {
        // Passing an error code keeps remove_all from throwing out of the destructor.
        boost::system::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
};

}  // namespace

TEST(FilesystemCopy, NeverOverwritesAnExistingTarget) {
    TempFolder temp;
    fs::path source = tree(temp);
    fs::path target = temp.file("target");
    writeFile(target / "keep.txt", "mine");
    LogCapture log;
    // Copying a folder onto an existing one does not merge them either: a.txt must not appear in
    // the target. All three refusals are told by the result alone, with nothing in the log.
    EXPECT_FALSE(QV_FilesystemSupport::copy(source, target));
    EXPECT_FALSE(QV_FilesystemSupport::copy(source / "a.txt", target / "keep.txt"));
    EXPECT_FALSE(QV_FilesystemSupport::copy(temp.file("missing"), temp.file("elsewhere")));
    EXPECT_EQ(readFile(target / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(target / "a.txt"));
    EXPECT_FALSE(fs::exists(temp.file("elsewhere")));
    EXPECT_EQ(log.text(), "");
}

TEST(FilesystemCopy, RecreatesTheWholeTreeWithEmptyFolders) {
    TempFolder temp;
    fs::path source = tree(temp);
    fs::path target = temp.file("target");
    ASSERT_TRUE(QV_FilesystemSupport::copy(source, target));
    EXPECT_EQ(readFile(target / "a.txt"), "alpha");
    EXPECT_EQ(readFile(target / "sub" / "b.txt"), "beta");
    EXPECT_TRUE(fs::is_directory(target / "sub" / "empty" / "deeper"));
    EXPECT_EQ(readFile(source / "a.txt"), "alpha");

    ASSERT_TRUE(QV_FilesystemSupport::copy(source / "a.txt", temp.file("single.txt")));
    EXPECT_EQ(readFile(temp.file("single.txt")), "alpha");
}

TEST(FilesystemCopy, EndsOnALinkBackToAnAncestor) {
    TempFolder temp;
    fs::path source = tree(temp);
    // The link leads from sub back to the source, so a copy that followed it would never end. It
    // is recreated as a link with the same relative text, and in the copy ".." therefore leads to
    // the copy's own top folder.
    fs::create_symlink("..", source / "sub" / "up");
    fs::path target = temp.file("target");
    ASSERT_TRUE(QV_FilesystemSupport::copy(source, target));
    EXPECT_EQ(readFile(target / "sub" / "b.txt"), "beta");
    ASSERT_TRUE(fs::is_symlink(target / "sub" / "up"));
    EXPECT_EQ(fs::read_symlink(target / "sub" / "up"), fs::path(".."));
}

TEST(FilesystemMove, WithinAVolumeIsARename) {
    TempFolder temp;
    fs::path source = tree(temp);
    // A rename keeps the inode, while copying and deleting would give the file a new one, so
    // comparing the number before and after shows which of the two took place.
    ino_t inode = inodeOf(source / "a.txt");
    ASSERT_TRUE(QV_FilesystemSupport::move(source, temp.file("moved")));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(inodeOf(temp.file("moved") + "/a.txt"), inode);
    EXPECT_FALSE(QV_FilesystemSupport::move(temp.file("missing"), temp.file("other")));
}

TEST(FilesystemMove, AcrossVolumesCopiesThenRemovesTheSource) {
    OtherVolumeFolder other;
    TempFolder temp;
    // Needs a second volume to mean anything; on a single one, the move would be the plain rename
    // tested above.
    if (other.path.empty() || QV_FilesystemSupport::pathsOnSameVolume(other.path, temp.path()))
        GTEST_SKIP() << "no second volume under /dev/shm";
    fs::path source = tree(temp);
    fs::path target = other.path / "moved";
    ASSERT_TRUE(QV_FilesystemSupport::move(source, target));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(readFile(target / "sub" / "b.txt"), "beta");
    EXPECT_TRUE(fs::is_directory(target / "sub" / "empty" / "deeper"));
}

TEST(FilesystemFolders, CreateDirectoryRefusesAFileInTheWaySilently) {
    TempFolder temp;
    writeFile(temp.file("plain"), "x");
    LogCapture log;
    // A file at the very path is an expected refusal and stays silent, and a folder that already
    // exists counts as success. A file in the middle of the path is a real failure and gets
    // logged.
    EXPECT_FALSE(QV_FilesystemSupport::createDirectory(temp.file("plain")));
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(QV_FilesystemSupport::createDirectory(temp.file("a/b/c")));
    EXPECT_TRUE(fs::is_directory(temp.file("a/b/c")));
    EXPECT_TRUE(QV_FilesystemSupport::createDirectory(temp.file("a/b/c")));
    EXPECT_FALSE(QV_FilesystemSupport::createDirectory(temp.file("plain/below")));
    EXPECT_TRUE(log.contains("Could not create dir at " + temp.file("plain/below") + " - "));
}

TEST(FilesystemFolders, FixPermissionsOnlyAddsOwnerBits) {
    TempFolder temp;
    fs::create_directories(temp.file("locked"));
    // The owner starts with read and execute only. The owner's write bit is added, 0505 becoming
    // 0705, while the bits of group and others stay as they are.
    fs::permissions(temp.file("locked"), fs::perms(0505));
    EXPECT_TRUE(QV_FilesystemSupport::fixPermissions(temp.file("locked")));
    EXPECT_EQ(permissionsOf(temp.file("locked")), 0705u);
    // A missing path counts as success, but must not be created on the way.
    EXPECT_TRUE(QV_FilesystemSupport::fixPermissions(temp.file("missing")));
    EXPECT_FALSE(fs::exists(temp.file("missing")));
}

TEST(FilesystemFolders, PermissionsReadAsWords) {
    struct Case {
        int permissions;
        const char* text;
    };
    // The values are the usual octal modes in hex: 0x1FF is 0777, 0x1A4 is 0644 and 0x1ED is 0755.
    // Three bits of one class join into a single "all" word. Each word is followed by a space,
    // also the last one, whereas the two special values 0xFFFF and 0 give a fixed text without it.
    const Case cases[] = {
        {0x1FF, "owner_all group_all others_all "},
        {0x1A4, "owner_read owner_write group_read others_read "},
        {0x1ED, "owner_all group_read group_exe others_read others_exe "},
        {0x7E48, "owner_exe group_exe symlink_perms set_uid_on_exe set_gid_on_exe sticky_bit add_perms remove_perms "},
        {0xFFFF, "perms_not_known"},
        {0, "no_perms"},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_FilesystemSupport::permissionsToString(c.permissions), c.text);
}

TEST(FilesystemFolders, PathsOnSameVolume) {
    TempFolder temp;
    fs::create_directories(temp.file("a"));
    fs::create_directories(temp.file("b"));
    EXPECT_TRUE(QV_FilesystemSupport::pathsOnSameVolume(temp.file("a"), temp.file("b")));
    OtherVolumeFolder other;
    if (!other.path.empty()) {
        EXPECT_FALSE(QV_FilesystemSupport::pathsOnSameVolume(temp.file("a"), other.path));
    }
    LogCapture log;
    // A path that cannot be examined gives false, the same as two different volumes; only the log
    // line tells the cases apart.
    EXPECT_FALSE(QV_FilesystemSupport::pathsOnSameVolume(temp.file("a"), temp.file("missing")));
    EXPECT_TRUE(log.contains("Error-pathsOnSameVolume: "));
}

TEST(FilesystemListing, SkipsHiddenAndArchiveLeftovers) {
    TempFolder temp;
    writeFile(temp.file(".DS_Store"), "");
    fs::create_directories(temp.file("__MACOSX"));
    fs::create_directories(temp.file("Folder"));
    writeFile(temp.file("a.wav"), "");
    // The second argument picks the form of the entries: 0 gives the name without extension, 1 the
    // file name and 2 the full path. The third adds folders.
    EXPECT_EQ(QV_FilesystemSupport::list(temp.path(), 1, false, 0), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(QV_FilesystemSupport::list(temp.path(), 1, true, 1), (std::vector<std::string>{"a.wav", "Folder"}));
    EXPECT_EQ(QV_FilesystemSupport::list(temp.path(), 0, false, 1), std::vector<std::string>{"a"});
    EXPECT_EQ(QV_FilesystemSupport::list(temp.path(), 2, false, 1), std::vector<std::string>{temp.file("a.wav")});
    // A file or a missing path in place of a folder gives an empty list, so callers cannot tell
    // either from an empty folder.
    EXPECT_TRUE(QV_FilesystemSupport::list(temp.file("a.wav"), 1, true, 0).empty());
    EXPECT_TRUE(QV_FilesystemSupport::list(temp.file("missing"), 1, true, 0).empty());
    EXPECT_EQ(QV_FilesystemSupport::countEntries(temp.path(), true), 3);  // __MACOSX counts, dot names do not
    EXPECT_EQ(QV_FilesystemSupport::countEntries(temp.path(), false), 1);
    EXPECT_EQ(QV_FilesystemSupport::countEntries(temp.file("missing"), true), 0);
}

TEST(FilesystemListing, SortsLikeTheFileViewer) {
    TempFolder temp;
    // Letter case does not matter, so "b" comes before "B2", and digits compare as numbers: 2
    // comes before 10, although plain text order would put "Preset 10" first.
    for (const char* name : {"Preset 10", "b", "Preset 2", "B2", "a"}) writeFile(temp.file(name), "");
    EXPECT_EQ(QV_FilesystemSupport::list(temp.path(), 1, false, 1),
              (std::vector<std::string>{"a", "b", "B2", "Preset 2", "Preset 10"}));
}

TEST(FilesystemListing, CollectDirectoriesEndsOnALinkBackToTheRoot) {
    TempFolder temp;
    fs::path root = temp.file("root");
    fs::create_directories(root / "A");
    fs::create_directories(root / "B" / "C");
    fs::create_symlink(root, root / "B" / "back");
    fs::create_symlink(temp.file("nowhere"), root / "dangling");
    boost::system::error_code error;
    // An empty filter keeps every entry. The five are root, A, B, C and the link back; the
    // dangling link leads to no folder and is left out without setting the error.
    std::vector<QV_FilesystemSupport::DirEntry> found = QV_FilesystemSupport::collectDirectories({root}, error, {});
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(found.size(), 5u);
    std::vector<std::string> byLevel;
    for (const auto& entry : found) {
        byLevel.push_back(entry.path.filename().string());
        EXPECT_EQ(entry.isSymlink, entry.path.filename() == "back");
        // The link is listed once but not entered, because its canonical path is the root, which
        // was visited first. That is what ends the walk.
        EXPECT_EQ(entry.alreadyVisited, entry.path.filename() == "back");
        if (entry.path.filename() == "back") {
            EXPECT_EQ(entry.canonicalPath, fs::canonical(root));
        }
    }
    // Breadth-first: the root, then its folders, then theirs.
    std::sort(byLevel.begin() + 1, byLevel.begin() + 3);
    // The order inside one level is up to the file system, so each level is sorted by itself:
    // positions 1 and 2, then 3 and 4. Sorting them together would hide a walk that is not
    // breadth-first.
    std::sort(byLevel.begin() + 3, byLevel.end());
    EXPECT_EQ(byLevel, (std::vector<std::string>{"root", "A", "B", "C", "back"}));

    // The filter decides which entries are returned. The only link found leads to a visited
    // folder, so nothing passes.
    auto newLinks = [](const QV_FilesystemSupport::DirEntry& e) { return e.isSymlink && !e.alreadyVisited; };
    EXPECT_TRUE(QV_FilesystemSupport::collectDirectories({root}, error, newLinks).empty());
    EXPECT_TRUE(QV_FilesystemSupport::collectDirectories({temp.file("missing")}, error, {}).empty());
}

TEST(FilesystemLinks, ResolveSystemLink) {
    TempFolder temp;
    writeFile(temp.file("file"), "x");
    fs::create_directories(temp.file("folder"));
    fs::create_symlink(temp.file("folder"), temp.file("alias"));
    // Both start as true, so the false values expected for the plain file must have been written
    // by the call. The later calls reuse them in the same way: the folder has to reset changed
    // after the link has set it.
    bool changed = true;
    bool isDirectory = true;
    EXPECT_EQ(QV_FilesystemSupport::resolveSystemLink(temp.file("file"), &changed, &isDirectory), fs::path(temp.file("file")));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(QV_FilesystemSupport::resolveSystemLink(temp.file("alias"), &changed, &isDirectory),
              fs::canonical(temp.file("folder")));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(isDirectory);
    EXPECT_EQ(QV_FilesystemSupport::resolveSystemLink(temp.file("folder"), &changed, &isDirectory),
              fs::path(temp.file("folder")));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(isDirectory);
    LogCapture log;
    EXPECT_FALSE(QV_FilesystemSupport::resolveSystemLink(temp.file("missing"), &changed, &isDirectory));
    EXPECT_EQ(log.text(), "Error: Could not resolveSystemLink, file '" + temp.file("missing") + "' does not exist.\n");
}

}  // namespace FilesystemSupportTests
