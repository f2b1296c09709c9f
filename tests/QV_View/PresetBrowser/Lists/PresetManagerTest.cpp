/*
 * Drives the folder tree control QV_View_PresetManager by drawing it and sending it mouse, key,
 * drag, timer and framework messages, then reads back the selection, scroll position, menus,
 * dialogs and alerts. TreeRig puts the tree over the preset list of the shared fixture, so folders
 * opened, selected or removed through that list show up in the tree. Rows are 16 points high and
 * Local is row 0 while the root is displayed. Several cases draw first, or draw again after a
 * change, before they check the scroll position or the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "tests/QV_View/PresetBrowser/Lists/PresetSelectorFixture.h"

namespace PresetManagerTests {

using PresetSelectorFixture::MessageSpy;
using PresetSelectorFixture::Rig;

namespace {

// Keeps the widths of the rectangles it strokes.
struct FrameContext : SoftwareContext {
    // Notes the width, then passes the call on, so the drawing itself goes ahead as in the base
    // context.
    void strokeRect(const QV_Rect& rect, float width) override {
        widths.push_back(width);
        SoftwareContext::strokeRect(rect, width);
    }
    std::vector<float> widths;
};

// A folder tree control over the rig's list; "Local" holds the folders given (paths below it), opened.
struct TreeRig : Rig {
    QV_View_PresetManager* tree = nullptr;
    PresetFolder* localFolder = nullptr;

    // The fixture leaves Local selected, which is how its folder is picked up here before the
    // display root changes. Its subfolders are scanned first, so that folder() can find them and
    // opening Local has rows to show. The module name ties the tree to the list "Presets".
    TreeRig(const std::vector<std::string>& folders, const QV_Rect& bounds) : Rig({}, {0, 0, 1, 1}, folders) {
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
    // Aims at the middle of a row: row 2 of a tree at y 0 gives 2 * 16 + 8 = 40. The row counts
    // from the top of the control, so it is the folder's own row only while nothing is scrolled.
    vecT<float> rowPoint(int row, float x) const { return {x, tree->getBounds().y + 16.0f * float(row) + 8.0f}; }
    // A library that was opened but not set up: nothing can be read from it.
    void makeLibraryUnusable() {
        list->setDatabase(
            std::make_shared<QV_Presets::PresetListLibrary>(std::shared_ptr<QV_Presets::Database>(world.open())));
    }
};

std::vector<std::string> numberedFolders(int count) {
    std::vector<std::string> names;
    // The padding to two digits makes name order equal number order, which the row numbers in the
    // tests rely on. It holds up to 100 folders; F100 would sort before F11.
    for (int i = 0; i < count; ++i) names.push_back((i < 10 ? "F0" : "F") + std::to_string(i));
    return names;
}

}  // namespace

TEST(PresetManager, RowsAreIndentedByLevel) {
    TreeRig rig({"A/A1/A1x", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.folder("/Local/A/A1")->setExpanded(true);
    const auto rows = rig.drawnRows();
    // Stops here on a wrong count, since the loop below indexes two arrays of five.
    ASSERT_EQ(rows.size(), 5u);
    // Each level adds 16 to the 12 of the first row: A1x, three levels below Local, starts at 12 +
    // 3 * 16 = 60, and B is back at 28.
    const float indent[] = {12, 28, 44, 60, 28};
    const char* names[] = {"Local", "A", "A1", "A1x", "B"};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Compares only the start of the drawn text, so anything drawn after the folder name does
        // not matter.
        EXPECT_EQ(rows[i].first.rfind(names[i], 0), 0u) << rows[i].first;
        EXPECT_FLOAT_EQ(rows[i].second, indent[i]) << names[i];
    }
}

TEST(PresetManager, ClosingAFolderMovesTheSelectionOutOfIt) {
    TreeRig rig({"A/A1", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.list->setSelectedFolder(rig.folder("/Local/A/A1"), false);
    // The name of A starts at x 28, so x 20 falls to its left.
    rig.tree->mouseDown(rig.rowPoint(1, 20), 0);  // the triangle of "A"
    EXPECT_FALSE(rig.folder("/Local/A")->isExpanded());
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/A"));
    // With A closed the rows are Local, A, B, so B has moved up from row 3 to row 2.
    rig.tree->mouseDown(rig.rowPoint(2, 60), 0);  // the name of "B"
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/B"));
}

TEST(PresetManager, ArrowKeysWalkTheVisibleRows) {
    TreeRig rig({"A/A1", "B"}, {0, 0, 200, 200});
    rig.folder("/Local/A")->setExpanded(true);
    rig.list->setSelectedFolder(rig.folder("/Local/A/A1"), false);
    // Closing the folder directly, not by a click in the tree, leaves the selection on A1, which
    // no longer has a row.
    rig.folder("/Local/A")->setExpanded(false);
    EXPECT_FALSE(rig.tree->handleKeyEvent(31, 0)) << "down without a visible selection goes to the base";
    EXPECT_TRUE(rig.tree->handleKeyEvent(30, 0));
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/B")) << "up selects the last row";
    // From B the next row up is A, because the closed folder's child A1 is skipped.
    EXPECT_TRUE(rig.tree->handleKeyEvent(30, 0));
    EXPECT_EQ(rig.list->getSelectedFolder(), rig.folder("/Local/A"));
}

TEST(PresetManager, PagesAreEstimatedWithSixteenPointRows) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    rig.tree->lineHeight = 20.0f;
    rig.list->setSelectedFolder(rig.folder("/Local/F15"), false);
    rig.tree->scrollToSelection();
    // Local is row 0, so F15 is row 16. A page is 160 / 16 = 10 rows, which makes row 7 the first
    // and puts F15 on the last. With the line height of 20 set above, a page would be 8 rows and
    // the result 9.
    EXPECT_EQ(rig.tree->getFirstRow(), 16 - 10 + 1);
}

TEST(PresetManager, DisplayRootMessagesCountOnlyForTheirOwnModule) {
    TreeRig rig({"A/A1"}, {0, 0, 200, 200});
    rig.list->setDisplayRootFolder(rig.folder("/Local/A"), false);
    // Writable arrays, because the message data is a plain void pointer, to which a string literal
    // does not convert.
    char other[] = "Other", own[] = "Presets";
    for (uint32_t type : {112u, 113u}) rig.tree->receiveMessage(nullptr, type, 0, other);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.folder("/Local/A"));
    rig.tree->receiveMessage(nullptr, QV_ControlMessage::kFolderUp, 0, own);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.localFolder) << "one level up";
    // Goes back down to A first: from Local, one level up and the top would be the same folder and
    // the check could not tell them apart.
    rig.list->setDisplayRootFolder(rig.folder("/Local/A"), false);
    rig.tree->receiveMessage(nullptr, QV_ControlMessage::kFolderToTop, 0, own);
    EXPECT_EQ(rig.list->getDisplayRootFolder(), rig.list->getRootFolder()) << "to the top";
}

TEST(PresetManager, RemovedFoldersPullTheFirstRowBack) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    rig.drawnRows();
    // Asks for far more rows than there are; the position stops at 11, where the last of the 21
    // rows is at the bottom of the page.
    rig.tree->mouseWheel({10, 10}, 0.0f, -30.0f, 0, 0);
    rig.drawnRows();
    EXPECT_EQ(rig.tree->getFirstRow(), 21 - 10);
    // Takes away F00 to F14, which leaves Local and F15 to F19, six rows. The first row is still
    // 11 until the next draw corrects it.
    for (int i = 0; i < 15; ++i) rig.localFolder->removeChild(rig.folder("/Local/" + numberedFolders(20)[size_t(i)]));
    rig.drawnRows();
    EXPECT_EQ(rig.tree->getFirstRow(), 0) << "six rows fit on one page";
}

TEST(PresetManager, DragsNearAnEdgeScrollAtMostEveryTenthOfASecondAndAreRefused) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    auto clock = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    // The lambda holds the local clock by reference, so adding to that variable moves the time the
    // tree sees.
    rig.tree->setClock([&clock] { return clock; });
    rig.drawnRows();
    // Starts in the middle of the range, at row 5 of at most 11, so that there is room to scroll
    // both ways.
    rig.tree->mouseWheel({10, 10}, 0.0f, -5.0f, 0, 0);
    ASSERT_EQ(rig.tree->getFirstRow(), 5);
    QV_DragDrop::Session session;
    session.setPosition({50.0f, 5.0f});
    EXPECT_EQ(rig.tree->dragUpdated(&session).mOperation, 0) << "the top zone refuses";
    const struct {
        std::chrono::milliseconds later;
        int firstRow;
    } steps[] = {{std::chrono::milliseconds(0), 4}, {std::chrono::milliseconds(50), 4},
                 {std::chrono::milliseconds(60), 3}, {std::chrono::milliseconds(100), 3},
                 {std::chrono::milliseconds(1), 2}};
    // The first tick scrolls at once, from 5 to 4. After that more than 100 ms must have passed
    // since the last scroll: 50 ms is too soon, 50 + 60 = 110 scrolls to 3, exactly 100 does not,
    // and one more millisecond does.
    for (const auto& step : steps) {
        clock += step.later;
        rig.tree->timer();
        EXPECT_EQ(rig.tree->getFirstRow(), step.firstRow) << step.later.count();
    }
    session.setPosition({50.0f, 156.0f});
    rig.tree->dragUpdated(&session);
    // A whole second passes, yet the tick moves just one row, from 2 to 3: missed intervals are
    // not made up.
    clock += std::chrono::seconds(1);
    rig.tree->timer();
    EXPECT_EQ(rig.tree->getFirstRow(), 3) << "the bottom zone scrolls down";
    rig.tree->dragExited(&session);
    clock += std::chrono::seconds(1);
    rig.tree->timer();
    EXPECT_EQ(rig.tree->getFirstRow(), 3) << "no scrolling once the drag left";
}

TEST(PresetManager, ALibraryBecomingUsableIsAnnouncedOnce) {
    TreeRig rig({"A"}, {0, 0, 200, 200});
    auto* spy = new MessageSpy(&rig.editor.host, {0, 0, 1, 1});
    rig.editor.root->addControl(spy, QV_ViewControl::kAllLayers, false);
    rig.makeLibraryUnusable();
    rig.tree->setModuleName("Presets");
    EXPECT_TRUE(rig.drawnRows().empty()) << "nothing is drawn while the library cannot be read";
    // Lets the tree tick once while the library is unusable, so that the next state is a change
    // for it.
    rig.tree->timer();
    rig.list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(rig.library));
    // Messages sent up to this point, including those from swapping the library, are left out of
    // the comparison.
    const size_t before = spy->messages.size();
    rig.tree->timer();
    rig.tree->timer();
    const std::vector<std::pair<uint32_t, int32_t>> heard(spy->messages.begin() + long(before), spy->messages.end());
    // The list must match in order and length, so a second announcement by the second tick would
    // fail here.
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, int32_t>>{{73, 0}, {72, 0}, {71, 0}}));
}

TEST(PresetManager, ARefreshFailureIsShownOncePerReport) {
    TreeRig rig({"A"}, {0, 0, 200, 200});
    for (size_t reports = 1; reports <= 2; ++reports) {
        // Set again on each pass, as a new report. The two ticks that follow may add only one
        // alert between them, so the total equals the number of reports.
        rig.library->getImpl().updateFailed = true;
        rig.tree->timer();
        rig.tree->timer();
        ASSERT_EQ(rig.editor.host.alerts.size(), reports);
        EXPECT_EQ(rig.editor.host.alerts.back(), "Refresh failed|Preset database was not updated.|4");
    }
}

TEST(PresetManager, CountsAreRefreshedOnlyForDrawnFolders) {
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    // A clock that stands still: the count step is never cut short by the time it takes here.
    const auto still = std::chrono::steady_clock::now();
    rig.list->setCountClock([still] { return still; });
    // The draw decides which folders the timer counts. A page holds 10 rows, Local and F00 to F08,
    // so F09 is the first one left out.
    rig.drawnRows();
    rig.tree->timer();
    EXPECT_FALSE(rig.folder("/Local/F00")->isCountPending());
    EXPECT_FALSE(rig.folder("/Local/F08")->isCountPending()) << "the last row of the page";
    EXPECT_TRUE(rig.folder("/Local/F09")->isCountPending()) << "below the page";
    EXPECT_TRUE(rig.folder("/Local/F19")->isCountPending());
}

TEST(PresetManager, FolderMenuOffersWhatTheClickedPlaceAllows) {
    // Declared before the rig, so it outlives the tree that is given its address.
    QV_Colour hilite(nullptr, "hilite", 0x2C6AE0FFu);
    TreeRig rig(numberedFolders(20), {0, 0, 200, 160});
    auto& shown = rig.editor.host;
    rig.tree->setColour(&hilite, QV_View_PresetManager::kHiliteBack);
    // The frame drawn around the folder whose menu is open (a drop target's is thinner).
    auto menuFrames = [&rig] {
        FrameContext context;
        rig.tree->draw(&context);
        // An exact comparison is enough, because the widths are kept just as they were passed in.
        return std::count(context.widths.begin(), context.widths.end(), 2.0f);
    };
    rig.drawnRows();
    // The height 40 is that of row 2, the same as in the click on F01 further down; only x 195,
    // near the right edge, makes this a click on no folder.
    rig.tree->mouseDown({195.0f, 40.0f}, QV_Keys::kControl);  // the scroll column: no folder
    for (const char* text : {"Create New...", "Rename...", "Open in Finder"}) {
        ASSERT_NE(shown.find(text), nullptr) << text;
        EXPECT_TRUE(shown.find(text)->disabled()) << text;
    }
    EXPECT_FALSE(shown.find("Refresh")->disabled());
    EXPECT_NE(shown.find("On Open Expand to"), nullptr);
    EXPECT_EQ(shown.find("Hidden Folders"), nullptr) << "the root holds only file folders";
    for (const char* level : {"none", "top level only", "one down", "two down", "three down", "all levels"})
        EXPECT_NE(shown.find(level), nullptr) << level;

    // Starts at -1, so a menu that was never shown cannot pass for one shown without a frame.
    long framedWhileShown = -1;
    // Runs inside mouseDown, while the menu is up, so the tree is drawn again before the press has
    // returned.
    shown.whileMenuShown = [&] { framedWhileShown = menuFrames(); };
    rig.tree->mouseDown(rig.rowPoint(2, 60), QV_Keys::kControl);  // "F01"
    for (const char* text : {"Create New...", "Rename...", "Open in Finder"}) EXPECT_FALSE(shown.find(text)->disabled()) << text;
    EXPECT_EQ(framedWhileShown, 1) << "the folder is framed while its menu is open";
    EXPECT_EQ(menuFrames(), 0) << "the frame goes with the menu";
}

TEST(PresetManager, FolderDialogsCreateAndRenameOnlyWithUsableNames) {
    const struct {
        const char* title;
        const char* entry;
        const char* button;
        const char* answer;
        const char* folderAfter;  // null: nothing new
        size_t alerts;
    } cases[] = {
        {"a blank new folder", "Create New...", "Create", "  ", nullptr, 0},
        {"a new folder, trimmed", "Create New...", "Create", " Keys ", "Keys", 0},
        {"a new folder that leaves its parent", "Create New...", "Create", "../Keys", nullptr, 1},
        {"a hidden folder", "Rename...", "Rename", ".Keys", nullptr, 1},
        {"another button", "Rename...", "Cancel", "Keys", nullptr, 0},
        {"a rename", "Rename...", "Rename", "Keys", "Keys", 0},
    };
    // Each case gets a rig of its own, because the dialogs, alerts and folders on disk are counted
    // from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TreeRig rig({"A"}, {0, 0, 200, 160});
        rig.drawnRows();
        rig.editor.host.pick = c.entry;
        rig.tree->mouseDown(rig.rowPoint(1, 60), QV_Keys::kControl);  // "A"
        // The dialog is only recorded by the press; nothing happens on disk until the answer call
        // below presses one of its buttons.
        ASSERT_EQ(rig.editor.host.dialogs.size(), 1u);
        const auto& dialog = rig.editor.host.dialogs.front();
        EXPECT_EQ(dialog.values.at("NameSize"), "64");
        if (std::string(c.entry) == "Rename...") {
            EXPECT_EQ(dialog.name, "QV_View_PresetManager.renameFolder");
            EXPECT_EQ(dialog.values.at("TitleText"), "rename File Folder");
            EXPECT_EQ(dialog.values.at("NameText"), "A");
        } else {
            EXPECT_EQ(dialog.name, "QV_View_PresetManager.newFolder");
        }
        dialog.answer(c.button, {{"NameText", c.answer}});
        // A renamed folder stays beside the old one in Local, while a new folder goes into the
        // clicked A.
        const boost::filesystem::path base = std::string(c.entry) == "Rename..." ? rig.local : rig.local / "A";
        if (c.folderAfter) { EXPECT_TRUE(boost::filesystem::is_directory(base / c.folderAfter)); }
        size_t entries = 0;
        for (auto it = boost::filesystem::recursive_directory_iterator(rig.local); it != decltype(it)(); ++it) ++entries;
        // Counts everything below Local: A and its new child make 2, while a rename or a refusal
        // leaves 1. A folder created by "../Keys" would land beside A and be counted too.
        EXPECT_EQ(entries, c.folderAfter && std::string(c.entry) == "Create New..." ? 2u : 1u);
        // A blank name is dropped without a word, unlike the two unusable names, which raise one
        // alert each.
        EXPECT_EQ(rig.editor.host.alerts.size(), c.alerts);
    }
}

TEST(PresetManager, APressOnAFolderNameArmsADragOfTheKindTheKeysChoose) {
    // Shift and Command together drag the folder packed into an archive; other keys drag the folder itself.
    const struct {
        uint32_t keys;
        bool packed;
    } cases[] = {{0, false}, {QV_Keys::kShift, false}, {QV_Keys::kShift | QV_Keys::kCommand, true},
                 {QV_Keys::kCommand, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TreeRig rig({"A"}, {0, 0, 200, 160});
        rig.drawnRows();
        EXPECT_TRUE(rig.tree->mouseDown(rig.rowPoint(1, 60), c.keys));
        // The press only arms the drag. What it would carry is asked for separately below, through
        // writeItems.
        EXPECT_EQ(rig.editor.host.armedBy, (std::vector<QV_ViewControl*>{rig.tree}));
        QV_Clipboard::Clipboard clipboard;
        rig.tree->writeItems(&clipboard);
        ASSERT_EQ(clipboard.getItems().size(), 1u);
        const std::set<QV_Clipboard::Type> types = clipboard.getItems().front().getTypes();
        // The two types exclude each other: an item offers either the packed form or the plain
        // folder.
        EXPECT_EQ(types.count(QV_Clipboard::kFolderPacked), c.packed ? 1u : 0u);
        EXPECT_EQ(types.count(QV_Clipboard::kFolder), c.packed ? 0u : 1u);
    }
}

TEST(PresetManager, CopyAndPasteKeysNeedCommandAlone) {
    TreeRig rig({"A"}, {0, 0, 200, 160});
    EXPECT_FALSE(rig.tree->handleKeyEvent('c', 8)) << "no preset selected";
    FileFixtures::writeFile(rig.local / "P.kfp", PresetSelectorFixture::presetPatchText("P"));
    // The rig scanned Local while it held no presets, so the new file needs another scan, and the
    // folder is selected again before item 0 is fetched.
    rig.library->getImpl().scanAllPresets(2, false, false, 0);
    rig.list->setSelectedFolder(rig.localFolder, true);
    rig.list->addToSelection(rig.list->getItem(0), 0);
    // The same key with one more modifier bit is refused, while an upper-case C with the right
    // modifier is taken.
    EXPECT_FALSE(rig.tree->handleKeyEvent('c', 8 | 1));
    EXPECT_TRUE(rig.tree->handleKeyEvent('C', 8));
    ASSERT_EQ(rig.editor.host.getClipboard().getItems().size(), 1u);
    EXPECT_EQ(rig.editor.host.getClipboard().getItems().front().getPath()->filename(), "P.kfp");
    EXPECT_TRUE(rig.tree->handleKeyEvent('v', 8));
}

TEST(PresetManager, TheRenameTitleNamesTheFolderKind) {
    TreeRig rig({}, {0, 0, 200, 160});
    // The root takes ownership of the new folder; the returned pointer is only borrowed.
    PresetFolder* bank = rig.list->getRootFolder()->addChild(std::make_unique<PresetMetaDataFolder>(
        "Lush", "p.bank = ?", std::vector<std::string>{"Lush"}, QV_PresetMetaBank));
    rig.tree->renameFolder(bank);
    ASSERT_EQ(rig.editor.host.dialogs.size(), 1u);
    // The same dialog says "rename File Folder" for a folder on disk, so the wording follows the
    // kind given to the folder above.
    EXPECT_EQ(rig.editor.host.dialogs.front().values.at("TitleText"), "rename Bank");
    EXPECT_EQ(rig.editor.host.dialogs.front().values.at("NameText"), "Lush");
}

}  // namespace PresetManagerTests
