/*
 * Checks the file name helpers in QV_STD. Those that only work on text are compared with literal
 * results, while uniquePath() and splitCountSuffix() search a temporary folder in which touch()
 * marks names as taken. Both searches report trouble through the log and an empty result, so the
 * failure tests check the two together.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <cstring>
#include <fstream>
#include <string>

#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FileNameTests {

namespace fs = boost::filesystem;

namespace {
// The stream is a temporary that closes at the end of the statement, so the file exists when the
// function returns.
void touch(const TempFolder& folder, const std::string& name) { std::ofstream(folder.file(name)) << "x"; }

// Serves as the callback that gives uniquePath() the name for a count: 1 gives "Bass 1.txt".
std::string numbered(int n) { return "Bass " + std::to_string(n) + ".txt"; }

// removeExtension() edits the text in place, so the path is copied into a writable buffer first. A
// path must stay below 128 characters.
std::string removedExtension(const char* path, const char* list) {
    char buffer[128];
    std::strcpy(buffer, path);
    QV_STD::removeExtension(buffer, list);
    return buffer;
}
}  // namespace

TEST(FileName, ValidityAndRepair) {
    EXPECT_FALSE(QV_STD::isValidFileName("Lead: Bright"));
    // Each forbidden character becomes one space, so the length stays the same and the colon
    // leaves two spaces in a row.
    EXPECT_EQ(QV_STD::makeValidFileName("Lead: Bright"), "Lead  Bright");
    EXPECT_TRUE(QV_STD::isValidFileName("Pad 2"));
    EXPECT_TRUE(QV_STD::isValidFileName(""));
    const std::string all = "\"%*/:<=>?\\|";
    for (char c : all) EXPECT_FALSE(QV_STD::isValidFileName(std::string("a") + c + "b")) << c;
    EXPECT_EQ(QV_STD::makeValidFileName(all), std::string(all.size(), ' '));
    EXPECT_EQ(QV_STD::makeValidFileName("Pad (2) & more!"), "Pad (2) & more!");
}

TEST(FileName, FileNamePart) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Both slash kinds separate, but one at the very start or end does not: "a/b/" splits at the
    // first slash and gives "b/", and "/abc" stays whole.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt"}, {"a/b/", "b/"}, {"/abc", "/abc"}, {"abc", "abc"},
        {"a\\b\\c", "c"},       {"x/y\\z", "z"}, {"", ""},         {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_STREQ(QV_STD::fileNamePart(c.path), c.expected) << c.path;
}

TEST(FileName, RemoveExtension) {
    EXPECT_EQ(removedExtension("Bass.tun", "txt,tun"), "Bass");
    // Extensions match by exact case.
    EXPECT_EQ(removedExtension("Bass.TUN", "txt,tun"), "Bass.TUN");
    // Only the last extension goes, even though "txt" is in the list as well.
    EXPECT_EQ(removedExtension("Bass.txt.tun", "txt,tun"), "Bass.txt");
    EXPECT_EQ(removedExtension("Basstun", "tun"), "Basstun") << "the dot belongs to the extension";
    // An item must match up to the end of the name, so "nksf" does not catch ".nksfx" and the next
    // item does.
    EXPECT_EQ(removedExtension("a.nksfx", "nksf,nksfx"), "a");
    EXPECT_EQ(removedExtension("Bass.", ""), "Bass.");
    // Only the first 30 characters of an item count.
    const std::string longItem = std::string(30, 'e');
    EXPECT_EQ(removedExtension(("x." + longItem).c_str(), (longItem + "zz").c_str()), "x");
}

TEST(FileName, MakeFilePathAddsTheDot) {
    EXPECT_EQ(QV_STD::makeFilePath("/p", "Bass", "tun"), fs::path("/p/Bass.tun"));
    EXPECT_EQ(QV_STD::makeFilePath("/p", "Bass", ".tun"), fs::path("/p/Bass.tun"));
}

TEST(FileName, UniquePathTriesPlainNameThenCounter) {
    TempFolder folder;
    // The plain name is free, so the counter is not used at all.
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", numbered, 1), fs::path(folder.file("Bass.txt")));

    touch(folder, "Bass.txt");
    touch(folder, numbered(1));
    touch(folder, numbered(2));
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", numbered, 1), fs::path(folder.file(numbered(3))));
    // Beyond the last counter only a free plain name can be returned.
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Free.txt", numbered, 12000), fs::path(folder.file("Free.txt")));
}

TEST(FileName, UniquePathFailuresAreLoggedNotThrown) {
    TempFolder folder;
    touch(folder, "Bass.txt");
    LogCapture log;

    // A start of 10000 is already past the last counter, so no numbered name is tried although
    // "Bass 10000.txt" is free.
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", numbered, 10000), std::nullopt)
        << "a taken plain name must never come back";
    EXPECT_EQ(log.text(), "ERROR[QV_STD::uniquePath(" + folder.path() + ",Bass.txt)]: too many files '" +
                              folder.file("Bass.txt") + "'\n");

    log.clear();
    // Offers the same taken name for every count; starting at 9990 keeps the search short before
    // it gives up.
    auto alwaysTaken = [](int) { return std::string("Bass.txt"); };
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", alwaysTaken, 9990), std::nullopt);
    EXPECT_TRUE(log.contains("too many files '" + folder.file("Bass.txt") + "'")) << log.text();

    log.clear();
    // The missing callback matters only because the plain name is taken and a numbered one is
    // needed.
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", nullptr, 1), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR[QV_STD::uniquePath(" + folder.path() + ",Bass.txt)]: ")) << log.text();

    log.clear();
    auto throwing = [](int) -> std::string { throw std::runtime_error("name failed"); };
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), "Bass.txt", throwing, 1), std::nullopt);
    EXPECT_TRUE(log.contains("]: name failed\n")) << log.text();
}

TEST(FileName, UniquePathReportsStatusErrors) {
    TempFolder folder;
    LogCapture log;
    // An over-long name makes the status query itself fail.
    EXPECT_EQ(QV_STD::uniquePath(folder.path(), std::string(5000, 'n'), numbered, 1), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR[QV_STD::uniquePath(")) << log.text();
}

TEST(FileName, SplitCountSuffixNumbersCopies) {
    TempFolder folder;
    auto next = [&](const std::string& name, size_t maxLength = 256) {
        return QV_STD::splitCountSuffix(folder.path(), name, maxLength, ".txt", ' ', 1);
    };
    EXPECT_EQ(next("Bass"), fs::path(folder.file("Bass 1.txt")));
    touch(folder, "Bass 1.txt");
    EXPECT_EQ(next("Bass"), fs::path(folder.file("Bass 2.txt")));

    // A name that already ends in a count is tried as it stands first. Once taken, it counts on
    // with its zeros kept: 007 leads to 008, and 7 to 8.
    EXPECT_EQ(next("Bass 007"), fs::path(folder.file("Bass 007.txt")));
    touch(folder, "Bass 007.txt");
    EXPECT_EQ(next("Bass 007"), fs::path(folder.file("Bass 008.txt")));
    touch(folder, "Bass 7.txt");
    EXPECT_EQ(next("Bass 7"), fs::path(folder.file("Bass 8.txt")));
    EXPECT_EQ(next("Bass "), fs::path(folder.file("Bass 2.txt"))) << "nothing after the separator counts from start";
    // "x7" is not a plain number, so it belongs to the stem and a new count is added.
    EXPECT_EQ(next("Bass x7"), fs::path(folder.file("Bass x7 1.txt")));

    // The whole file name must stay shorter than the limit: for 12, "Rich S" (6), "1" (1) and
    // ".txt" (4) make 11. The cut takes the separator away too.
    EXPECT_EQ(next("Rich Strings", 12), fs::path(folder.file("Rich S1.txt")));
    touch(folder, "Rich S1.txt");
    EXPECT_EQ(next("Rich Strings", 12), fs::path(folder.file("Rich S2.txt")));
}

TEST(FileName, SplitCountSuffixEdgeCases) {
    TempFolder folder;
    LogCapture log;
    auto next = [&](const std::string& name, size_t maxLength) {
        return QV_STD::splitCountSuffix(folder.path(), name, maxLength, ".txt", ' ', 1);
    };

    // The digits are too large for std::stoi, so they stay in the stem and the count 1 follows
    // them directly.
    EXPECT_EQ(next("Bass 99999999999", 256), fs::path(folder.file("Bass 999999999991.txt")));
    EXPECT_TRUE(log.contains("Can't convert countStr for string 'Bass ':stoi\n")) << log.text();

    // The shortened stem serves the following counts; 9 -> 10 shortens it once more.
    for (int n = 1; n <= 9; ++n) touch(folder, "Pad " + std::to_string(n) + ".txt");
    // Below 10, the names "Pad 1.txt" to "Pad 9.txt" fill the 9 characters allowed; "10" needs one
    // more, so the space goes.
    EXPECT_EQ(next("Pad Strings", 10), fs::path(folder.file("Pad10.txt")));

    // A cut never leaves half a UTF-8 character behind.
    EXPECT_EQ(next("\xC3\xA4\xC3\xA4\xC3\xA4", 11), fs::path(folder.file("\xC3\xA4\xC3\xA4" "1.txt")));

    // No room for count and extension: the stem can never be short enough.
    log.clear();
    EXPECT_EQ(next("Bass", 6), fs::path(folder.file("1.txt"))) << "an empty stem still fits";
    // Even "1.txt" has five characters and must stay below the limit, so the result is an empty
    // path.
    EXPECT_EQ(next("Bass", 5), fs::path());
    EXPECT_TRUE(log.contains("ERROR[QV_STD::splitCountSuffix(" + folder.path() + ",Bass)]: ")) << log.text();
    EXPECT_EQ(next("Bass", 0), fs::path());
}

}  // namespace FileNameTests
