/*
 * Drives a folder tree control with clicks, keys, wheel turns and messages, and checks the result
 * in the preset list, the first visible row and the recorded drawing. Each test builds its own
 * TreeRig, which puts the tree over the fixture's list, so a test can change folders directly and
 * then see how the tree copes. Row numbers count from "Local" at row 0, so its first subfolder is
 * row 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/Browser/QV_View_PresetManager.h"
#include "tests/QV_View/Browser/PresetSelectorFixture.h"

using PresetSelectorFixture::Rig;

namespace {

// A folder tree control over the rig's list; "Local" holds the folders given (paths below it), opened.
struct TreeRig : Rig {
    QV_View_PresetManager* tree = nullptr;
    PresetFolder* localFolder = nullptr;

    TreeRig(const std::vector<std::string>& folders, const QV_Rect& bounds) : Rig({}, {0, 0, 1, 1}, folders) {
        // The selection left by the base is taken as "Local" before the display root moves up to
        // the list's root; from then on "Local" is a drawn row itself.
        localFolder = list->getSelectedFolder();
        static_cast<PresetFileFolder*>(localFolder)->scanSubfolders();
        list->setDisplayRootFolder(list->getRootFolder(), false);
        localFolder->setExpanded(true);
        tree = editor.make<QV_View_PresetManager>("PresetManager", bounds);
        tree->setModuleName("Presets");
    }
    PresetFolder* folder(const std::string& path) { return list->getRootFolder()->findDBPathInPresets(path, false); }
    // Each drawn folder name with the left edge of its text.
    std::vector<std::pair<std::string, float>> drawnRows() {
        RecordingContext context;
        tree->draw(&context);
        std::vector<std::pair<std::string, float>> rows;
        for (const auto& drawn : context.drawn) rows.push_back({drawn.text, drawn.rect.x});
        return rows;
    }
    // Aims at the middle of a 16-point row: row 2 in a tree at y 0 gives 32 + 8 = 40. It ignores
    // scrolling, so it fits only while the first row is 0.
    vecT<float> rowPoint(int row, float x) const { return {x, tree->getBounds().y + 16.0f * float(row) + 8.0f}; }
};

// The padding to two digits keeps alphabetical and numeric order the same up to 99 ("F02" before
// "F10"), so row numbers can be worked out from the names.
std::vector<std::string> numberedFolders(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back((i < 10 ? "F0" : "F") + std::to_string(i));
    return names;
}

}  // namespace

TEST(PresetManager, RowsAreIndentedByLevel) {
    TreeRig rig({"A/A1/A1x", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.folder("/Local/A/A1")->setExpanded(true);
    const auto rows = rig.drawnRows();
    ASSERT_EQ(rows.size(), 5u);
    // Text starts at 12 and moves 16 per level; "B" falls back to 28 as a sibling of "A".
    const float indent[] = {12, 28, 44, 60, 28};
    const char* names[] = {"Local", "A", "A1", "A1x", "B"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first.rfind(names[i], 0), 0u) << rows[i].first;
        EXPECT_FLOAT_EQ(rows[i].second, indent[i]) << names[i];
    }
}

TEST(PresetManager, ClosingAFolderMovesTheSelectionOutOfIt) {
    TreeRig rig({"A/A1", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.list->setSelectedFolder(rig.folder("/Local/A/A1"), false);
    // x 20 lies left of the text of "A", which starts at 28.
    rig.tree->mouseDown(rig.rowPoint(1, 20), 0);  // the triangle of "A"
    EXPECT_FALSE(rig.folder("/Local/A")->isExpanded());
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/A"));
    // With "A" closed, "A1" no longer takes a row, so "B" has moved up from row 3 to row 2.
    rig.tree->mouseDown(rig.rowPoint(2, 60), 0);  // the name of "B"
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/B"));
}

TEST(PresetManager, ArrowKeysWalkTheVisibleRows) {
    TreeRig rig({"A/A1", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.list->setSelectedFolder(rig.folder("/Local/A/A1"), false);
    // Closing the folder directly, not by a click in the tree, leaves the selection on the hidden
    // "A1".
    rig.folder("/Local/A")->setExpanded(false);
    EXPECT_FALSE(rig.tree->handleKeyEvent(31, 0)) << "down without a visible selection goes to the base";
    EXPECT_TRUE(rig.tree->handleKeyEvent(30, 0));
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/B")) << "up selects the last row";
    EXPECT_TRUE(rig.tree->handleKeyEvent(30, 0));
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/A"));
}

TEST(PresetManager, PagesAreEstimatedWithSixteenPointRows) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    rig.tree->lineHeight = 20.0f;
    rig.list->setSelectedFolder(rig.folder("/Local/F15"), false);
    rig.tree->scrollToSelection();
    // "F15" is row 16 and a page holds 160 / 16 = 10 rows, so first row 7 puts it on the last
    // visible line. Counting with the line height of 20 would give 8 rows and another result.
    EXPECT_EQ(rig.tree->getFirstRow(), 16 - 10 + 1);
}

TEST(PresetManager, DisplayRootMessagesCountOnlyForTheirOwnModule) {
    TreeRig rig({"A/A1"}, {0, 0, 200, 200});
    // Starting two levels below the root lets one level up ("Local") and the top give different
    // answers.
    rig.list->setDisplayRootFolder(rig.folder("/Local/A"), false);
    char other[] = "Other", own[] = "Presets";
    for (uint32_t type : {112u, 113u}) rig.tree->receiveMessage(nullptr, type, 0, other);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.folder("/Local/A"));
    rig.tree->receiveMessage(nullptr, 112, 0, own);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.localFolder) << "one level up";
    rig.list->setDisplayRootFolder(rig.folder("/Local/A"), false);
    rig.tree->receiveMessage(nullptr, 113, 0, own);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.list->getRootFolder()) << "to the top";
}

TEST(PresetManager, RemovedFoldersPullTheFirstRowBack) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    rig.drawnRows();
    rig.tree->mouseWheel({10, 10}, 0.0f, -30.0f, 0, 0);
    rig.drawnRows();
    // 21 rows with "Local", 10 to a page: scrolling ends at row 11.
    EXPECT_EQ(rig.tree->getFirstRow(), 21 - 10);
    for (int i = 0; i < 15; ++i) rig.localFolder->removeChild(rig.folder("/Local/" + numberedFolders(20)[size_t(i)]));
    rig.drawnRows();
    EXPECT_EQ(rig.tree->getFirstRow(), 0) << "six rows fit on one page";
}
