#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Platform/FSEvents/FileChangeWatch.h"
#include "support/TempFolder.h"

using Platform::FSEvents::FileChangeWatch;

namespace {

void append(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::app) << text; }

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
    const Step steps[] = {
        {"written", [&] { append(file, "more"); }, true},
        {"log created", [&] { append(file + "-wal", "frame"); }, true},
        {"log written", [&] { append(file + "-wal", "frame"); }, true},
        {"log removed", [&] { std::filesystem::remove(file + "-wal"); }, true},
        {"replaced", [&] {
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
        EXPECT_FALSE(watch.changed()) << step.what << ", looked at again";
    }
}

TEST(FileChangeWatch, AWatchWhoseFolderWentAnswersChangedForEver) {
    TempFolder temp;
    const std::string folder = temp.file("library");
    std::filesystem::create_directory(folder);
    FileChangeWatch watch(folder + "/library.db");
    ASSERT_TRUE(watch.changed());
    std::filesystem::rename(folder, temp.file("moved"));
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.isAvailable());
    EXPECT_TRUE(watch.changed());

    FileChangeWatch nowhere(temp.file("missing/library.db"));
    EXPECT_FALSE(nowhere.isAvailable());
    EXPECT_TRUE(nowhere.changed());
    EXPECT_TRUE(nowhere.changed());
}

}  // namespace
