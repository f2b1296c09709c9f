#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/VoxarumFrame/Filesystem/KilledWrites.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "support/TempFolder.h"

namespace FilesystemWorkspaceTests {

namespace fs = boost::filesystem;
using namespace FileFixtures;

namespace {

// Puts a stand-in "xdg-open" first on PATH that writes each argument it gets on a line of its own.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        fs::create_directories(temp_.file("bin"));
        writeFile(temp_.file("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record() + ".part\"\nmv \"" +
                                                  record() + ".part\" \"" + record() + "\"\n");
        fs::permissions(temp_.file("bin/xdg-open"), fs::perms(0755));
        setenv("PATH", (temp_.file("bin") + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    std::string record() const { return temp_.file("opened.txt"); }

    // The opener runs detached; wait for its record (bounded) and hand it back.
    std::string takeRecord() {
        for (int i = 0; i < 500 && !fs::exists(record()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = readFile(record());
        fs::remove(record());
        return text;
    }

    TempFolder temp_;
    std::string savedPath_;
};

}  // namespace

TEST_F(FakeOpener, PathsReachTheOpenerAsOneArgumentWithoutAShell) {
    std::string name = temp_.file("it's \"odd\"; touch pwned; $(touch pwned2) -x.txt");
    writeFile(name, "x");
    ASSERT_TRUE(QV_FilesystemSupport::openInWorkspace(name));
    EXPECT_EQ(takeRecord(), name + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(temp_.file("pwned")));
    EXPECT_FALSE(fs::exists(temp_.file("pwned2")));
}

TEST_F(FakeOpener, FileViewerShowsTheRightFolder) {
    fs::create_directories(temp_.file("folder"));
    writeFile(temp_.file("folder/file.txt"), "x");
    ASSERT_TRUE(QV_FilesystemSupport::openInFileViewer(temp_.file("folder")));
    EXPECT_EQ(takeRecord(), temp_.file("folder") + "\n");
    ASSERT_TRUE(QV_FilesystemSupport::selectInFileViewer(temp_.file("folder")));
    EXPECT_EQ(takeRecord(), temp_.path() + "\n");
    ASSERT_TRUE(QV_FilesystemSupport::openInFileViewer(temp_.file("folder/file.txt")));
    EXPECT_EQ(takeRecord(), temp_.file("folder") + "\n");
    ASSERT_TRUE(QV_FilesystemSupport::showInFileViewer(temp_.file("folder/gone.txt"), false));
    EXPECT_EQ(takeRecord(), temp_.file("folder") + "\n");
    EXPECT_FALSE(QV_FilesystemSupport::showInFileViewer(temp_.file("nothing/gone.txt"), false));
}

TEST_F(FakeOpener, WithoutAnOpenerEverythingIsFalse) {
    setenv("PATH", temp_.file("empty-bin").c_str(), 1);
    EXPECT_FALSE(QV_FilesystemSupport::openInWorkspace(temp_.path()));
    EXPECT_FALSE(QV_FilesystemSupport::openInFileViewer(temp_.path()));
}

TEST(FilesystemTrash, MovesItemsIntoTheHomeTrashWithARecord) {
    TempFolder temp;
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    std::string name = "trash me %" + std::to_string(::getpid());
    writeFile(temp.file(name), "one");
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file(name), false));
    EXPECT_FALSE(fs::exists(temp.file(name)));
    EXPECT_EQ(readFile(trash + "/files/" + name), "one");
    std::string info = readFile(trash + "/info/" + name + ".trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(info.find("trash%20me%20%25"), std::string::npos);
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    fs::create_directories(temp.file(name));
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file(name), true));
    EXPECT_TRUE(fs::is_directory(trash + "/files/" + name + ".2"));
    EXPECT_TRUE(fs::exists(trash + "/info/" + name + ".2.trashinfo"));
    EXPECT_FALSE(QV_FilesystemSupport::moveToTrash(temp.file("missing"), std::nullopt));
}

// A move into the trash killed between its record and the rename leaves the record alone: the trash lists an item
// it does not hold. The next move into that trash removes such records of its own once they are older than a
// running move could be; other programs' records, finished moves and a move still running keep theirs.
TEST(FilesystemTrash, ARecordAKilledMoveLeftGoesAtTheNextMoveAndNoOtherRecordDoes) {
    using namespace std::chrono_literals;
    TempFolder temp;
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    const std::string tag = " " + std::to_string(::getpid());
    // What the kill leaves, made by a real move whose item is then taken back out of the trash.
    const auto leftByAKilledMove = [&](const std::string& name) {
        writeFile(temp.file(name), "x");
        EXPECT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file(name), false));
        fs::rename(trash + "/files/" + name, temp.file(name));
        return trash + "/info/" + name + ".trashinfo";
    };
    const std::string old = leftByAKilledMove("killed" + tag), recent = leftByAKilledMove("killed just now" + tag),
                      held = leftByAKilledMove("still moving" + tag);
    const std::string theirs = trash + "/info/theirs" + tag + ".trashinfo";
    writeFile(theirs, "[Trash Info]\nPath=/elsewhere/theirs\nDeletionDate=2020-01-01T00:00:00\n");
    writeFile(temp.file("finished" + tag), "x");
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file("finished" + tag), false));
    const std::string finished = trash + "/info/finished" + tag + ".trashinfo";
    for (const std::string& record : {old, held, theirs, finished}) KilledWrites::changedAgo(record, 1h);
    const int moving = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(moving, LOCK_EX), 0);

    writeFile(temp.file("next" + tag), "x");
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file("next" + tag), false));
    EXPECT_FALSE(fs::exists(old));
    for (const std::string& record : {recent, held, theirs, finished, trash + "/info/next" + tag + ".trashinfo"})
        EXPECT_TRUE(fs::exists(record)) << record;
    ::close(moving);
}

// A move killed after it created its record and before it wrote it leaves the record empty: it names no item and
// holds no mark of whose it is, so no program can put anything back from it. The next move removes it like an
// orphan record of its own once it is old; one still young or held by a running move, one whose item is in the
// trash and a record with text but without the mark stay.
TEST(FilesystemTrash, AnEmptyRecordAKilledMoveLeftGoesAtTheNextMoveOnceItIsOld) {
    using namespace std::chrono_literals;
    TempFolder temp;
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    const std::string tag = " " + std::to_string(::getpid());
    writeFile(temp.file("first" + tag), "x");
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file("first" + tag), false));
    const auto record = [&](const std::string& name, const std::string& text, std::chrono::seconds age) {
        const std::string path = trash + "/info/" + name + tag + ".trashinfo";
        writeFile(path, text);
        KilledWrites::changedAgo(path, age);
        return path;
    };
    const std::string old = record("killed", "", 1h), recent = record("killed just now", "", 0s),
                      held = record("still moving", "", 1h), withItem = record("kept item", "", 1h),
                      theirs = record("theirs", "[Trash Info]\nPath=/elsewhere/theirs\n", 1h);
    writeFile(trash + "/files/kept item" + tag, "x");
    const int moving = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(moving, LOCK_EX), 0);

    writeFile(temp.file("next" + tag), "x");
    ASSERT_TRUE(QV_FilesystemSupport::moveToTrash(temp.file("next" + tag), false));
    EXPECT_FALSE(fs::exists(old));
    for (const std::string& kept : {recent, held, withItem, theirs}) EXPECT_TRUE(fs::exists(kept)) << kept;
    ::close(moving);
}

TEST(FilesystemProcess, NamesTheProcessAndTheSystem) {
    EXPECT_EQ(QV_FilesystemSupport::processName(), fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_NE(QV_FilesystemSupport::osVersionString().find("Linux"), std::string::npos);
}

}  // namespace FilesystemWorkspaceTests
