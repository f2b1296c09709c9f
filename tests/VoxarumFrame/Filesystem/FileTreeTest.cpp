/*
 * Scans real folders laid out in a temporary folder and checks the tree and the menus built from
 * it. A scan keeps files with accepted endings and the folders that lead to them, linked through
 * firstChild and next. The menu functions then walk those links and report to a recorder, which
 * turns each call into a line of text. The scan has to come first, since the menu tests reach
 * their nodes through the sorted order it leaves.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_FileTree.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FileTreeTests {

namespace fs = boost::filesystem;
using FileFixtures::writeFile;

namespace {

// Endings are compared exactly, so both spellings are listed and a mixed one such as d.Wav is
// refused.
const std::vector<std::string> kWaves{".wav", ".WAV"};

// Follows the next links of one level only; deeper nodes do not appear.
std::vector<std::string> childNames(const QV_Tree* node) {
    std::vector<std::string> names;
    for (const QV_Tree* child = node->firstChild; child; child = child->next) names.push_back(child->getName());
    return names;
}

// Writes down each menu call as one line: "<menu>: item <text> <flags hex>" or "<menu>: sub <text> -> <new>".
struct MenuRecorder : QV_IMenuBuilder {
    std::vector<std::string> lines;
    std::vector<const void*> data;
    int menus = 0;
    int items = 0;
    // Items are expected to carry the value 5; another value marks the line, so the comparison of
    // lines fails.
    int addMenuItem(int menu, int value, const char* text, unsigned long, int flags, void* itemData) override {
        char hex[16];
        snprintf(hex, sizeof hex, "%x", flags);
        lines.push_back(std::to_string(menu) + ": item " + text + " " + hex + (value == 5 ? "" : " bad value"));
        data.push_back(itemData);
        return ++items;
    }
    int beginSubMenu(int parentMenu, const char* text, unsigned long, bool) override {
        // New menus are numbered from 1, since 0 is the menu the tests pass in as the root.
        lines.push_back(std::to_string(parentMenu) + ": sub " + text + " -> " + std::to_string(++menus));
        return menus;
    }
};

TEST(FileTree, KeepsAcceptedFilesSortedWithoutRegardToCaseFilesBeforeFolders) {
    TempFolder temp;
    for (const char* name : {"b.wav", "A.wav", "c.WAV", "d.Wav", "noext", "e.krm"}) writeFile(temp.file(name), "x");
    writeFile(temp.file("Zeta/one.wav"), "x");
    writeFile(temp.file("alpha/deep/two.WAV"), "x");
    fs::create_directories(temp.file("alpha/empty"));
    writeFile(temp.file("other/readme.txt"), "x");

    QV_FileTree top;
    // Start values that no scan can produce show that both counts are really written.
    int folders = -1, files = -1;
    LogCapture log;
    top.scan(temp.path(), kWaves, true, &folders, &files);

    EXPECT_STREQ(top.getName(), "Top");
    EXPECT_EQ(top.name, temp.path());
    EXPECT_EQ(childNames(&top), (std::vector<std::string>{"A.wav", "b.wav", "c.WAV", "alpha", "Zeta"}));
    // The three files come before the folders, so alpha is the fourth child.
    const QV_Tree* alpha = top.firstChild->next->next->next;
    EXPECT_EQ(childNames(alpha), (std::vector<std::string>{"deep"}));
    // The folders alpha/empty and other hold no accepted file, so they are neither kept nor
    // counted.
    EXPECT_EQ(folders, 3);  // alpha, deep, Zeta
    EXPECT_EQ(files, 5);
    EXPECT_TRUE(log.contains("deep <- " + temp.file("alpha/deep")));
}

// Upper case comes first and touches ASCII only, so a precomposed accented letter decomposes to a lower-case
// base letter and sorts after the capitals; a name that is not UTF-8 still gets a place.
TEST(FileTree, NamesSortByUpperCaseThenDecomposition) {
    TempFolder temp;
    // The literals are split after the hex escapes because an escape takes in every hex digit that
    // follows: the a or b of the name would become part of it.
    for (const char* name : {"\xC3\xA9z.wav" /* precomposed e-acute */, "e\xCC\x81" "a.wav" /* decomposed */, "f.wav",
                             "\xFF" "bad.wav" /* not UTF-8 */})
        writeFile(temp.file(name), "x");
    QV_FileTree top;
    top.scan(temp.path(), kWaves, true, nullptr, nullptr);
    // The decomposed name starts with a plain e, which becomes E and sorts before F. The
    // precomposed letter is not raised and yields a lower-case e, which sorts after F.
    EXPECT_EQ(childNames(&top), (std::vector<std::string>{"e\xCC\x81" "a.wav", "f.wav", "\xC3\xA9z.wav",
                                                          "\xFF" "bad.wav"}));
}

TEST(FileTree, LinkedFoldersAreNotFollowedAndDeepFoldersAreLeftOut) {
    TempFolder tmp;
    const fs::path top = fs::path(tmp.path()) / "Tables";
    writeFile(top / "Bank" / "a.wav", "x");
    // The link points back to a folder above itself, so following it would go round in circles.
    fs::create_directory_symlink(top, top / "Bank" / "Loop");
    fs::path deep = top / "Deep";
    // Forty levels below Deep put far.wav 41 folders down, past the limit of 32, while near.wav in
    // L1 is still found.
    for (int level = 1; level <= 40; ++level) deep /= "L" + std::to_string(level);
    writeFile(deep / "far.wav", "x");
    writeFile(top / "Deep" / "L1" / "near.wav", "x");
    LogCapture log;
    QV_FileTree tree;
    int folders = 0, files = 0;
    tree.scan(top, kWaves, true, &folders, &files);
    EXPECT_EQ(files, 2) << "the link is not entered and the file 41 folders down is not reached";
    EXPECT_EQ(childNames(tree.firstChild), std::vector<std::string>{"a.wav"});
    EXPECT_TRUE(log.contains("is deeper than 32 folders, left out"));
}

TEST(FileTree, NothingAcceptedLeavesNoChildren) {
    TempFolder temp;
    writeFile(temp.file("x.aif"), "x");
    fs::create_directories(temp.file("empty/deeper"));
    QV_FileTree top;
    // The counts start at 7 to show that a scan that finds nothing sets them to 0.
    int folders = 7, files = 7;
    top.scan(temp.path(), kWaves, true, &folders, &files);
    EXPECT_EQ(top.firstChild, nullptr);
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(files, 0);
}

TEST(FileTree, AnEntryWhoseStatusCannotBeReadThrowsAndAddsNothing) {
    TempFolder temp;
    writeFile(temp.file("a.wav"), "x");
    writeFile(temp.file("sub/b.wav"), "x");
    fs::create_symlink(temp.file("sub/loop"), temp.file("sub/loop"));  // a link to itself
    QV_FileTree top;
    EXPECT_THROW(top.scan(temp.path(), kWaves, true, nullptr, nullptr), fs::filesystem_error);
    // Although a.wav is acceptable, it must not be left in the tree: a failed scan adds nothing at
    // all.
    EXPECT_EQ(top.firstChild, nullptr);
}

class FileTreeMenus : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(temp.file("top.wav"), "x");
        writeFile(temp.file("Bass/b1.wav"), "x");
        writeFile(temp.file("Bass/Sub/s1.wav"), "x");
        writeFile(temp.file("Lead/l1.wav"), "x");
        top.scan(temp.path(), kWaves, true, nullptr, nullptr);
        // These steps rely on the sorted order: top.wav, Bass, Lead at the top and b1.wav, Sub
        // inside Bass. The casts hold because the scan builds the nodes as QV_FileTree.
        bass = static_cast<const QV_FileTree*>(top.firstChild->next);
        s1 = static_cast<const QV_FileTree*>(bass->firstChild->next->firstChild);
    }
    TempFolder temp;
    QV_FileTree top;
    const QV_FileTree* bass = nullptr;
    const QV_FileTree* s1 = nullptr;
    MenuRecorder menu;
};

TEST_F(FileTreeMenus, NestedMenuOpensSubMenusForFoldersAndChecksTheCurrentNode) {
    QV_FileTree::addToMenu(&top, 0, &menu, s1, false);
    // The walk goes depth first: Sub is finished in menu 3 before Lead opens menu 4 from menu 1.
    // The current node s1 differs from the other items only in its flags, 60000 against 20000.
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: sub Top -> 1", "1: item top.wav 20000", "1: sub Bass -> 2",
                                                    "2: item b1.wav 20000", "2: sub Sub -> 3", "3: item s1.wav 60000",
                                                    "1: sub Lead -> 4", "4: item l1.wav 20000"}));
    // Only items record data, not sub menus, so index 2 is the third item, s1.wav.
    EXPECT_EQ(menu.data[2], s1);

    // A folder without children (only ever the top node) is a plain item.
    TempFolder empty;
    QV_FileTree bare;
    bare.scan(empty.path(), kWaves, true, nullptr, nullptr);
    menu.lines.clear();
    QV_FileTree::addToMenu(&bare, 0, &menu, nullptr, true);
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: item Top 20000"}));
}

TEST_F(FileTreeMenus, FlatFolderMenuChecksTheFolderOfTheCurrentNode) {
    // Folders from every depth land in the same menu. With true the walk goes on to Bass's sibling
    // Lead; with false, below, it stops after Bass and what it contains.
    QV_FileTree::addFoldersToMenu(bass, 0, &menu, s1, true);
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: item Bass 20000", "0: item Sub 60000", "0: item Lead 20000"}));
    menu.lines.clear();
    QV_FileTree::addFoldersToMenu(bass, 0, &menu, nullptr, false);
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: item Bass 20000", "0: item Sub 20000"}));
}

TEST_F(FileTreeMenus, FileMenuListsOneLevelOnly) {
    const QV_FileTree* b1 = static_cast<const QV_FileTree*>(bass->firstChild);
    // The list starts at the given node and runs along its siblings: the folder Sub next to b1.wav
    // is passed over and its s1.wav is not listed.
    QV_FileTree::addFilesToMenu(b1, 0, &menu, b1, true);
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: item b1.wav 60000"}));
    menu.lines.clear();
    QV_FileTree::addFilesToMenu(static_cast<const QV_FileTree*>(top.firstChild), 0, &menu, nullptr, true);
    EXPECT_EQ(menu.lines, (std::vector<std::string>{"0: item top.wav 20000"}));
}

}  // namespace

}  // namespace FileTreeTests
