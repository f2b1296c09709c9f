/*
 * Exercises a watch that is asked, by polling, whether a file has changed since the last look.
 * Tests alter files in a temporary folder and then call changed(), which answers true once and
 * false until something new happens. The first look is true, so tests that need a quiet start
 * spend it before they act. Watches share one inotify instance and its queue, which is why several
 * tests check that they do not take each other's events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/FSEvents/FileChangeWatch.h"
#include "support/TempFolder.h"

using Platform::FSEvents::FileChangeWatch;

namespace {

// Creates the file if it is missing, and closes it at the end of the statement, so the change is
// complete before the next look.
void append(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::app) << text; }

// The inotify instances the process holds open.
int openInotifyInstances() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Passing an error code makes the look-up return an empty path instead of throwing, for
        // instance when a descriptor is closed during the walk.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:inotify") ++count;
    }
    return count;
}

TEST(FileChangeWatch, AnswersWritesToTheFileAndItsCompanionsOnlyOnceEach) {
    TempFolder temp;
    const std::string file = temp.file("library.db");
    append(file, "rows");
    FileChangeWatch watch(file);
    ASSERT_TRUE(watch.isAvailable());
    EXPECT_TRUE(watch.changed()) << "the first look knows nothing yet";
    EXPECT_FALSE(watch.changed());

    // Each step is seen at the look right after it, and once.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool seen;
    };
    // The steps build on each other: the log has to be created before it can be removed. The name
    // \"library\" is a mere beginning of the watched name and must not match it.
    const Step steps[] = {
        {"written", [&] { append(file, "more"); }, true},
        {"log created", [&] { append(file + "-wal", "frame"); }, true},
        {"log written", [&] { append(file + "-wal", "frame"); }, true},
        {"log removed", [&] { std::filesystem::remove(file + "-wal"); }, true},
        {"replaced", [&] {
             // The new content is written under an unrelated name. It is the rename over the
             // watched file that has to be noticed.
             append(temp.file("new.tmp"), "rows");
             std::filesystem::rename(temp.file("new.tmp"), file);
         }, true},
        {"another file written", [&] { append(temp.file("other.db"), "x"); }, false},
        {"a shorter name written", [&] { append(temp.file("library"), "x"); }, false},
        {"nothing", [] {}, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(watch.changed(), step.seen) << step.what;
        // The second look shows that one step, even if it caused several events, is used up by a
        // single answer.
        EXPECT_FALSE(watch.changed()) << step.what << ", looked at again";
    }
}

TEST(FileChangeWatch, AWatchWhoseFolderWentAnswersChangedForEver) {
    TempFolder temp;
    const std::string folder = temp.file("library");
    std::filesystem::create_directory(folder);
    FileChangeWatch watch(folder + "/library.db");
    // Spends the first look, so that the next true can only come from the folder being moved.
    ASSERT_TRUE(watch.changed());
    std::filesystem::rename(folder, temp.file("moved"));
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.isAvailable());
    // Unable to watch any more, it keeps answering true: a needless reload costs little, a missed
    // change would leave stale data.
    EXPECT_TRUE(watch.changed());

    FileChangeWatch nowhere(temp.file("missing/library.db"));
    EXPECT_FALSE(nowhere.isAvailable());
    EXPECT_TRUE(nowhere.changed());
    EXPECT_TRUE(nowhere.changed());
}

// Ending a watch closes no inotify instance (the close waits out the kernel's grace period): all watches share one.
TEST(FileChangeWatch, WatchesShareOneInotifyInstance) {
    TempFolder temp;
    // Counted before and after because earlier tests in the process may have left the shared
    // instance open. The difference is then 0, otherwise 1.
    const int before = openInotifyInstances();
    std::vector<std::unique_ptr<FileChangeWatch>> watches;
    for (const char* name : {"a.db", "b.db", "c.db"}) {
        watches.push_back(std::make_unique<FileChangeWatch>(temp.file(name)));
        ASSERT_TRUE(watches.back()->isAvailable());
    }
    EXPECT_LE(openInotifyInstances() - before, 1);
}

// Watches of one folder share its watch in the instance: each still answers for its own file whichever looks
// first, and ending one leaves the others watching.
TEST(FileChangeWatch, WatchesOfOneFolderAnswerForTheirOwnFilesWhoeverLooksFirst) {
    TempFolder temp;
    const std::string library = temp.file("library.db"), other = temp.file("other.db");
    auto first = std::make_unique<FileChangeWatch>(library);
    auto second = std::make_unique<FileChangeWatch>(library);
    FileChangeWatch neighbour(other);
    // Uses up all three first looks, so the answers below depend on the writes alone.
    for (FileChangeWatch* watch : {first.get(), second.get(), &neighbour}) ASSERT_TRUE(watch->changed());

    append(library, "rows");
    // This look empties the shared queue without finding anything of its own. The event must be
    // noted for the other two, or their looks below would find nothing.
    EXPECT_FALSE(neighbour.changed()) << "read the queue first, for the others too";
    EXPECT_TRUE(first->changed());
    EXPECT_TRUE(second->changed());
    EXPECT_FALSE(first->changed());

    // Another watch of the same file remains, so the folder's watch must not be removed along with
    // this one.
    first.reset();
    append(library, "more");
    append(other, "x");
    EXPECT_TRUE(second->changed()) << "the folder is still watched after one of its watches ended";
    EXPECT_TRUE(neighbour.changed());

    // Now no watch of the library is left, and the folder is held only by the one for the other
    // file.
    second.reset();
    append(other, "y");
    EXPECT_TRUE(neighbour.changed()) << "the folder is still watched after the watches of another file ended";
    EXPECT_FALSE(neighbour.changed());
    EXPECT_TRUE(neighbour.isAvailable());
}

}  // namespace
