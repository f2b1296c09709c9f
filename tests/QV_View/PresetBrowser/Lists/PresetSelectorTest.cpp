/*
 * Drives the preset list the way an editor would, with presses, wheel turns, keys, messages and
 * drags, and checks the loaded preset, the selection, the scroll position, the menus and the files
 * on disk. A test builds its own Rig, which joins a selector, its list, a recording host and
 * engine, and a temporary folder of presets. A press goes in through mouseDown at a row's point,
 * and its effects are read back from the list or from what the host and engine recorded. Most
 * tests draw before they press or scroll. Menus and dialogs are answered by the host, so a menu
 * choice must be set before the press that opens it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Tags/QV_TagsDatabaseFile.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetZipExport.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "support/LogCapture.h"
#include "tests/QV_View/PresetBrowser/Lists/PresetSelectorFixture.h"

namespace PresetSelectorTests {

using PresetSelectorFixture::MessageSpy;
using PresetSelectorFixture::Rig;
using PresetSelectorFixture::numberedNames;
using PresetSelectorFixture::presetPatchText;

// The heights here come to 16 pixels a row: 48 gives three rows, 80 gives five and 400 gives 25.
// The cases depend on these counts, so a different row height would change the expected numbers.
TEST(PresetSelector, LayoutsFollowScrollTypeColumnsAndHeight) {
    {
        SCOPED_TRACE("auto with four columns and three rows of height: sideways, a row kept for the bar");
        Rig rig(numberedNames(10), {0, 0, 400, 48});
        rig.selector->setProperty("ScrollType", 0, "auto");
        rig.selector->setColumns(4);
        rig.draw();
        // Ten presets in four columns would need three rows, which is just what fits, yet auto
        // still goes sideways. One row is given to the bar, so two rows remain and ten presets
        // fill 10 / 2 = 5 columns.
        EXPECT_TRUE(rig.selector->isHorizontalLayout());
        EXPECT_EQ(rig.selector->getRowsVisible(), 2);
        EXPECT_EQ(rig.selector->getTotalColumns(), 5);
        // Four of the five columns are in view, so the thumb takes four fifths of the track,
        // measured after one pixel is taken off its width.
        EXPECT_FLOAT_EQ(rig.selector->getThumbRect().w, 4.0f / 5.0f * (rig.selector->getTrackRect().w - 1.0f));
    }
    {
        SCOPED_TRACE("horizontal with everything fitting: no row given up, no bar");
        Rig rig(numberedNames(10), {0, 0, 400, 48});
        rig.selector->setProperty("ScrollType", 0, "horizontal");
        rig.selector->setProperty("Columns", 0, "4");
        rig.draw();
        // With all three rows in use, ten presets need four columns, which is exactly the number
        // set, so there is nothing to scroll and the bar takes no row.
        EXPECT_EQ(rig.selector->getRowsVisible(), 3);
        EXPECT_EQ(rig.selector->getPixelsPerStep(), 0.0f);
        EXPECT_EQ(rig.selector->getThumbRect().w, 0.0f);
    }
    {
        SCOPED_TRACE("vertical with fewer items than rows");
        Rig rig(numberedNames(10), {0, 0, 200, 400});
        rig.draw();
        EXPECT_FALSE(rig.selector->isHorizontalLayout());
        // The total here is not the preset count: 25 rows fit and ten presets are listed, yet both
        // getters agree, which leaves no distance to scroll.
        EXPECT_EQ(rig.selector->getRowsTotal(), rig.selector->getRowsVisible());
        EXPECT_EQ(rig.selector->getFirstRow(), 0);
        EXPECT_EQ(rig.selector->getPixelsPerStep(), 0.0f);
    }
    {
        SCOPED_TRACE("a wheel far past the end is pulled back by the next drawing");
        Rig rig(numberedNames(10), {0, 0, 200, 80});
        rig.draw();
        rig.selector->mouseWheel({10, 10}, 0.0f, -100.0f, 0, 0);
        // The wheel handler adds its steps without checking the end, so the first row is 100 in a
        // list of ten until the list is drawn again.
        EXPECT_EQ(rig.selector->getFirstRow(), 100);
        rig.draw();
        // Ten rows less the five in view leaves 5 as the last valid first row. Code that reads
        // getFirstRow between a wheel turn and a drawing has to expect a value past the end.
        EXPECT_EQ(rig.selector->getFirstRow(), 5);
        EXPECT_GT(rig.selector->getPixelsPerStep(), 0.0f);
    }
}

// An empty folder draws a line of text in place of rows, so a list without presets can be told
// apart from one that failed to draw.
TEST(PresetSelector, DrawsTheStateOfTheLibraryOrTheRowsItHolds) {
    Rig rig(numberedNames(3), {0, 0, 200, 80});
    EXPECT_EQ(rig.drawnTexts(), (std::vector<std::string>{"P00", "P01", "P02"}));
    Rig empty({}, {0, 0, 200, 80});
    EXPECT_EQ(empty.drawnTexts(), (std::vector<std::string>{"folder empty"}));
}

TEST(PresetSelector, APlainClickLoadsWithAnUndoStepAndTellsTheViews) {
    Rig rig(numberedNames(10), {0, 0, 200, 400});
    // The spy joins the same control tree as the selector, so it counts a message sent to the
    // views rather than a direct call.
    auto* spy = new MessageSpy(&rig.editor.host, {0, 0, 1, 1});
    rig.editor.root->addControl(spy, QV_ViewControl::kAllLayers, false);
    rig.draw();
    EXPECT_TRUE(rig.selector->mouseDown(rig.rowPoint(3), 0)) << "a selected row may start a drag";
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P03");
    // Stops the test here when nothing was loaded, because back() on an empty vector is undefined.
    ASSERT_FALSE(rig.editor.engine.states.empty());
    // Only the start of the state is compared, so the engine may be given more after the preset's
    // own text.
    EXPECT_EQ(rig.editor.engine.states.back().second.substr(0, presetPatchText("P03").size()), presetPatchText("P03"));
    // One press leaves exactly one undo step. A second entry would make the user undo twice to get
    // back to the earlier sound.
    EXPECT_EQ(rig.editor.host.undoSteps, (std::vector<std::string>{"preset"}));
    EXPECT_EQ(spy->count(71, 1), 1);
    EXPECT_EQ(rig.selectedNames(), (std::vector<std::string>{"P03"}));
    EXPECT_EQ(rig.editor.host.armedBy, (std::vector<QV_ViewControl*>{rig.selector})) << "the drag is armed";
}

// The first press loads P03 and makes it the anchor. A Shift press selects from the anchor to the
// pressed row and keeps that direction, so row 1 gives P03, P02, P01 and not the list order.
// Neither modifier loads anything, even when Command takes the loaded preset out of the selection.
TEST(PresetSelector, ShiftAndCommandClicksShapeTheSelection) {
    const struct {
        const char* title;
        int row;
        uint32_t modifiers;
        std::vector<std::string> selection;
    } cases[] = {
        {"Shift below the loaded preset", 6, QV_Keys::kShift, {"P03", "P04", "P05", "P06"}},
        {"Shift above the loaded preset", 1, QV_Keys::kShift, {"P03", "P02", "P01"}},
        {"Command adds", 7, QV_Keys::kCommand, {"P03", "P07"}},
        {"Command on the selected row removes it", 3, QV_Keys::kCommand, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh rig for each case keeps one case's selection from becoming the starting point of
        // the next.
        Rig rig(numberedNames(10), {0, 0, 200, 400});
        rig.draw();
        rig.selector->mouseDown(rig.rowPoint(3), 0);
        rig.selector->mouseDown(rig.rowPoint(c.row), c.modifiers);
        EXPECT_EQ(rig.selectedNames(), c.selection);
        EXPECT_EQ(rig.list->getCurrentPresetName(), "P03");
    }
}

// A press on a row that is already selected must leave the selection whole, or several presets
// could never be dragged together: the press that starts the drag would shrink them to one.
TEST(PresetSelector, APlainClickInsideASelectionLoadsNothing) {
    Rig rig(numberedNames(10), {0, 0, 200, 400});
    rig.draw();
    rig.selector->mouseDown(rig.rowPoint(3), 0);
    rig.selector->mouseDown(rig.rowPoint(5), QV_Keys::kShift);
    // The number of loads is taken after the selection is made, because the first plain press has
    // already loaded P03.
    const size_t loads = rig.editor.engine.states.size();
    rig.selector->mouseDown(rig.rowPoint(4), 0);
    EXPECT_EQ(rig.editor.engine.states.size(), loads);
    EXPECT_EQ(rig.selectedNames(), (std::vector<std::string>{"P03", "P04", "P05"}));
    const size_t armed = rig.editor.host.armedBy.size();
    // Row 20 lies inside the list, which has room for 25 rows, but past the ten presets, so the
    // press hits empty space and not the area outside the control.
    rig.selector->mouseDown(rig.rowPoint(20), 0);
    EXPECT_TRUE(rig.selectedNames().empty()) << "a press below the rows clears the selection";
    EXPECT_EQ(rig.editor.host.armedBy.size(), armed) << "and arms no drag";
}

// The return value tells whether the key was used. Keys that change nothing return false, which
// covers both 28 and 29 in a single column and the up key while no listed preset is loaded.
TEST(PresetSelector, ArrowKeysLoadAndKeepTheCurrentRowInView) {
    Rig rig(numberedNames(10), {0, 0, 200, 80});
    rig.draw();
    EXPECT_FALSE(rig.selector->handleKeyEvent(28, 0)) << "left does nothing with one column";
    EXPECT_FALSE(rig.selector->handleKeyEvent(29, 0));
    EXPECT_FALSE(rig.selector->handleKeyEvent(30, 0)) << "up needs a listed preset";
    EXPECT_TRUE(rig.selector->handleKeyEvent(31, 0));
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P00") << "down without a listed preset loads the first";
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(rig.selector->handleKeyEvent(31, 0));
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P06");
    // Five rows are in view, so showing P06 at the bottom needs rows 2 to 6. The list scrolls no
    // further than it must.
    EXPECT_EQ(rig.selector->getFirstRow(), 2);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(rig.selector->handleKeyEvent(30, 0));
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P01");
    // Going up from P06, the rows stay put until P02, which is still the top row. The step to P01
    // then moves the first row from 2 to 1.
    EXPECT_EQ(rig.selector->getFirstRow(), 1);
}

TEST(PresetSelector, CommandCCopiesTheSelectedFiles) {
    Rig rig(numberedNames(4), {0, 0, 200, 400});
    rig.draw();
    EXPECT_FALSE(rig.selector->handleKeyEvent('c', QV_Keys::kCommand)) << "nothing selected";
    rig.selector->mouseDown(rig.rowPoint(1), 0);
    rig.selector->mouseDown(rig.rowPoint(2), QV_Keys::kCommand);
    // Command must be the sole modifier. With Shift added the key is left unused although two
    // presets are selected.
    EXPECT_FALSE(rig.selector->handleKeyEvent('c', QV_Keys::kCommand | QV_Keys::kShift)) << "Command alone";
    EXPECT_TRUE(rig.selector->handleKeyEvent('c', QV_Keys::kCommand));
    std::vector<std::string> copied;
    // Items that hold no path are passed over here, so the comparison covers just the files and
    // their order.
    for (const QV_Clipboard::Item& item : rig.editor.host.getClipboard().getItems())
        if (auto path = item.getPath()) copied.push_back(path->string());
    EXPECT_EQ(copied, (std::vector<std::string>{rig.path(1), rig.path(2)}));
}

TEST(PresetSelector, ItemsChangedMessagesCountOnlyForTheirOwnList) {
    Rig rig(numberedNames(10), {0, 0, 200, 80});
    rig.draw();
    // Loads P00, which sets the preset that the list has to bring back into view later.
    rig.selector->handleKeyEvent(31, 0);  // P00
    rig.selector->mouseWheel({10, 10}, 0.0f, -4.0f, 0, 0);
    ASSERT_EQ(rig.selector->getFirstRow(), 4);
    char other[] = "Other";
    // The message carries the name of the list that changed. A name other than the selector's own
    // must not move the rows, otherwise a change in one list would scroll the others.
    rig.selector->receiveMessage(nullptr, QV_Message_PresetListChanged, 1, other);
    EXPECT_EQ(rig.selector->getFirstRow(), 4);
    char own[] = "Presets";
    rig.selector->receiveMessage(nullptr, QV_Message_PresetListChanged, 1, own);
    EXPECT_EQ(rig.selector->getFirstRow(), 0) << "the loaded preset is brought into view";
}

TEST(PresetSelector, ContextMenuOffersWhatThePressAllows) {
    Rig rig(numberedNames(4), {0, 0, 200, 400});
    rig.draw();
    auto& shown = rig.editor.host;
    // Row 12 is empty space below the four presets. Entries that act on a pressed preset are still
    // shown, but disabled, so the menu keeps its shape wherever it is opened.
    rig.selector->mouseDown(rig.rowPoint(12), QV_Keys::kControl);
    const std::vector<std::string> marks{"Mark as Favourite 1", "Mark as Favourite 2", "Mark as Favourite 3",
                                         "Mark as Junk", "Rename...", "Copy to User Folder", "Move to Trash"};
    for (const std::string& text : marks) {
        ASSERT_NE(shown.find(text), nullptr) << text;
        EXPECT_TRUE(shown.find(text)->disabled()) << text;
    }
    EXPECT_EQ(shown.find("Mark as Favourite 4"), nullptr) << "four kinds: junk and three favourites";
    EXPECT_TRUE(shown.find("Show in Finder")->disabled()) << "nothing selected";

    rig.selector->mouseDown(rig.rowPoint(1), 0);
    // A Control press on empty space keeps the selection, unlike a plain press there. The entry
    // for showing a file depends on that: it looks at the number of selected presets, not at the
    // pressed row, and is enabled for exactly one.
    rig.selector->mouseDown(rig.rowPoint(12), QV_Keys::kControl);
    EXPECT_FALSE(shown.find("Show in Finder")->disabled()) << "exactly one selected";
    rig.selector->mouseDown(rig.rowPoint(2), QV_Keys::kCommand);
    rig.selector->mouseDown(rig.rowPoint(12), QV_Keys::kControl);
    EXPECT_TRUE(shown.find("Show in Finder")->disabled()) << "two selected";

    rig.selector->mouseDown(rig.rowPoint(2), QV_Keys::kControl);
    // Renaming follows the pressed row instead, so it is offered here while two presets are
    // selected.
    EXPECT_FALSE(shown.find("Rename...")->disabled());
    // The menu has already closed when mouseDown returns, so the item it was opened for must be
    // cleared by then.
    EXPECT_EQ(rig.selector->getMenuItem(), nullptr) << "the outline goes with the menu";

    rig.list->setDatabase(nullptr);
    rig.selector->mouseDown(rig.rowPoint(12), QV_Keys::kControl);
    ASSERT_FALSE(shown.texts().empty());
    EXPECT_EQ(shown.texts().front(), "Select All") << "a list without a library";
}

TEST(PresetSelector, MarkingFromTheMenuActsOnTheWholeSelection) {
    Rig rig(numberedNames(4), {0, 0, 200, 400});
    rig.draw();
    rig.selector->mouseDown(rig.rowPoint(0), 0);
    rig.selector->mouseDown(rig.rowPoint(2), QV_Keys::kShift);
    // The choice is made while mouseDown runs, so it has to be set before the press.
    rig.editor.host.pick = "Mark as Favourite 2";
    rig.selector->mouseDown(rig.rowPoint(1), QV_Keys::kControl);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.list->getItem(i)->getFavourite(), 2) << i;
    // A preset outside the selection keeps -1, the value of one without a mark.
    EXPECT_EQ(rig.list->getItem(3)->getFavourite(), -1);
}

// The dialog is answered after the press has returned, so the preset may be gone by then. A blank
// name, another button and a vanished preset end quietly, while a name with a path in it raises
// one alert. In the four cases that do not succeed no file gets a new name.
TEST(PresetSelector, RenameDialogRenamesOnlyAUsableNameOfAPresetStillThere) {
    const struct {
        const char* title;
        const char* answer;
        const char* button;
        bool removeFirst;
        const char* fileAfter;
        size_t alerts;
    } cases[] = {
        {"blank name", "  ", "Rename", false, "P02.kfp", 0},
        {"other button", "New", "Cancel", false, "P02.kfp", 0},
        {"a name that leaves its folder", "../New", "Rename", false, "P02.kfp", 1},
        {"preset gone meanwhile", "New", "Rename", true, nullptr, 0},
        {"new name", "New", "Rename", false, "New.kfp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Rig rig(numberedNames(4), {0, 0, 200, 400});
        rig.draw();
        rig.selector->mouseDown(rig.rowPoint(2), 0);
        rig.editor.host.pick = "Rename...";
        rig.selector->mouseDown(rig.rowPoint(2), QV_Keys::kControl);
        ASSERT_EQ(rig.editor.host.dialogs.size(), 1u);
        const auto& dialog = rig.editor.host.dialogs.front();
        EXPECT_EQ(dialog.name, "QV_View_PresetSelector.rename");
        EXPECT_EQ(dialog.values.at("NameText"), "P02");
        // The size given to the text field comes from the list, so the dialog and the list agree
        // on how long a name may be.
        EXPECT_EQ(dialog.values.at("NameSize"), std::to_string(rig.list->getNameCapacity()));
        if (c.removeFirst) {
            boost::filesystem::remove(rig.local / "P02.kfp");
            // Choosing the folder again after the file is removed makes the list drop the preset
            // while the dialog is still open and waiting for its answer.
            rig.list->setSelectedFolder(rig.list->getSelectedFolder(), false);
        }
        dialog.answer(c.button, {{"NameText", c.answer}});
        std::vector<std::string> files;
        for (const auto& entry : boost::filesystem::directory_iterator(rig.local)) files.push_back(entry.path().filename().string());
        // The count catches a rename that leaves the old file behind or moves it out of the
        // folder. Only the case that removes P02 itself ends with three.
        EXPECT_EQ(files.size(), c.removeFirst ? 3u : 4u);
        if (c.fileAfter) {
            EXPECT_TRUE(boost::filesystem::exists(rig.local / c.fileAfter));
        }
        EXPECT_EQ(rig.editor.host.alerts.size(), c.alerts);
    }
}

TEST(PresetSelector, ShiftCommandDragPromisesOneArchiveOfTheSelection) {
    Rig rig(numberedNames(4), {0, 0, 200, 400});
    rig.draw();
    rig.selector->mouseDown(rig.rowPoint(1), 0);
    rig.selector->mouseDown(rig.rowPoint(3), QV_Keys::kCommand);
    // Row 3 is already selected, and Command alone would take it out. With Shift added the press
    // keeps it, as the two entries of the archive show further down.
    EXPECT_TRUE(rig.selector->mouseDown(rig.rowPoint(3), QV_Keys::kShift | QV_Keys::kCommand)) << "arms the drag";
    QV_Clipboard::Clipboard clipboard;
    rig.selector->writeItems(&clipboard);
    ASSERT_EQ(clipboard.getItems().size(), 1u);
    QV_Clipboard::Item item = clipboard.getItems().front();
    EXPECT_EQ(item.getDropName(), std::optional<std::string>("Presets.zip"));
    const boost::filesystem::path destination = boost::filesystem::path(rig.tmp.path()) / "Desktop";
    boost::filesystem::create_directories(destination);
    LogCapture log;
    // The archive is written when its path is asked for, not when the drag starts. Each request
    // writes a new file, and the second finds Presets.zip taken, so it becomes Presets 1.zip
    // instead of replacing the first.
    const auto first = item.getPromisedPath(destination);
    const auto second = item.getPromisedPath(destination);
    ASSERT_TRUE(first && second);
    // The log line keeps its number of files.
    EXPECT_TRUE(log.contains("wrote preset archive '" + second->string() + "' (2 files) in ")) << log.text();
    EXPECT_EQ(first->filename(), "Presets.zip");
    EXPECT_EQ(second->filename(), "Presets 1.zip");
    auto reader = QV_FileArchive::createReader(*second);
    ASSERT_TRUE(reader && reader->load(*second, QV_FileArchive::Reader::Archive, {}));
    ASSERT_EQ(reader->getEntries().size(), 2u);
    for (const char* name : {"P01", "P03"}) {
        const auto bytes = reader->loadFile(std::string(name) + ".kfp");
        ASSERT_TRUE(bytes) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()), presetPatchText(name)) << name;
    }
}

// Files from different folders may share a name, which would clash in one archive. The first keeps
// its name and later ones count from 2 in the order given, so the third Pad becomes Pad 3 although
// Lead stands between them.
TEST(PresetSelector, ArchiveEntriesOfTheSameNameGetNumbers) {
    EXPECT_EQ(QV_PresetZipExport::entryNames({"/a/Pad.kfp", "/b/Pad.kfp", "/c/Lead.kfp", "/d/Pad.kfp"}),
              (std::vector<std::string>{"Pad.kfp", "Pad 2.kfp", "Lead.kfp", "Pad 3.kfp"}));
}

TEST(PresetSelector, DragsFromAnotherListAreRefused) {
    class OtherList : public QV_Clipboard::Initiator {
    public:
        void writeItems(QV_Clipboard::Clipboard*) override {}
        int getAllowedOperations() override { return 55; }
        std::string getPresetListName() override { return "Other"; }
    } other;
    // The session is given the address of the other list, which is declared earlier and therefore
    // outlives it.
    Rig rig(numberedNames(2), {0, 0, 200, 400});
    QV_DragDrop::Session session;
    session.getClipboard()->setInitiator(&other);
    const QV_DragDrop::Info info = rig.selector->dragUpdated(&session);
    EXPECT_EQ(info.mOperation, 0);
    EXPECT_EQ(info.mMessage, "Not Allowed");
}

// The entry is shown whenever the engine has the format parameter and takes its wording from that
// parameter's text. Whether it is enabled depends on a preset being under the press.
TEST(PresetSelector, ConversionEntryFollowsTheSaveFormat) {
    const struct {
        const char* title;
        const char* format;  // null: the engine has no "PForm"
        int pressedRow;      // -1: empty space
        bool shown, enabled;
    } cases[] = {
        {"no format parameter", nullptr, 1, false, false},
        {"native from a native preset", "native", 1, true, true},
        {"native without a pressed row", "native", -1, true, false},
        {"another format", "NKS", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Rig rig(numberedNames(3), {0, 0, 200, 400});
        if (c.format) {
            rig.editor.engine.add("PCore", ControlFixtures::parameter(900, "PForm", "PForm", 0, 0, 50));
            rig.editor.engine.valueText = c.format;
        }
        rig.draw();
        rig.selector->mouseDown(rig.rowPoint(c.pressedRow < 0 ? 12 : c.pressedRow), QV_Keys::kControl);
        const std::string text = std::string("Convert to ") + (c.format ? c.format : "");
        const MenuPicking::ShownEntry* entry = rig.editor.host.find(text);
        // A failed check here leaves the whole test, not just this case, so later cases do not
        // run.
        ASSERT_EQ(entry != nullptr, c.shown);
        if (entry) {
            EXPECT_EQ(!entry->disabled(), c.enabled);
        }
    }
}

TEST(PresetSelector, OnlySidewaysListsListenToTheScrollDirection) {
    Rig rig(numberedNames(3), {0, 0, 200, 400});
    std::vector<const QV_PreferenceDescriptor*> heard;
    rig.selector->getPreferenceDescriptors(heard);
    // The vector is used again without being cleared, so it must be empty here for the later count
    // of one to belong to the horizontal setting.
    EXPECT_TRUE(heard.empty());
    rig.selector->setProperty("ScrollType", 0, "horizontal");
    rig.selector->getPreferenceDescriptors(heard);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_STREQ(heard[0]->name, "Scroll Horizontal");
    EXPECT_STREQ(heard[0]->defaultText, "standard");
}

TEST(PresetSelector, ALibraryThatCannotSetUpSaysWhyInsteadOfWaitingForIt) {
    Rig rig(numberedNames(3), {0, 0, 400, 40});
    // The tags database can be neither opened nor built again: a folder stands where the file should be.
    preset_database_test::PresetWorld broken("Broken");
    // Removing the file first lets the folder take its path, which blocks both opening the
    // database and putting a new one in its place.
    boost::filesystem::remove(broken.tagsDefinitionPath + "db");
    boost::filesystem::create_directories(broken.tagsDefinitionPath + "db");
    std::shared_ptr<QV_Presets::Database> library(broken.open());
    EXPECT_THROW(broken.initialize(*library), std::exception);
    rig.list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
    // The list has a library but no readable database. The drawn text then tells a failed start,
    // which gives its reason, from one that is merely unfinished.
    ASSERT_EQ(rig.list->getDatabase(0), nullptr);
    EXPECT_EQ(rig.drawnTexts(), std::vector<std::string>{"Preset Database not accessible: could not put the tags "
                                                         "database in place at " +
                                                         broken.tagsDefinitionPath + "db: Is a directory"});

    // A library still on its way up is waited for.
    std::shared_ptr<QV_Presets::Database> opening(rig.world.open());
    rig.list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(opening));
    EXPECT_EQ(rig.drawnTexts(), std::vector<std::string>{"updating database..."});

    // One whose start waits for another program (a stopped process holds what it needs) says so in words.
    preset_database_test::PresetWorld held("Held");
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child takes the lock and then stops itself, so the lock stays held by a process that
        // cannot answer.
        QV_WaitingFileLock inUse(QV_Tags::tagsInUsePath(held.tagsDefinitionPath + "db"));
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    // The guard ends the child even when a failed check leaves the test early. SIGKILL also works
    // on a stopped process, and the wait that follows keeps it from staying behind as a zombie.
    struct Reaped {
        pid_t pid;
        ~Reaped() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaped{holder};
    int status = 0;
    // WUNTRACED makes the wait return once the child has stopped, and by then it holds the lock.
    // Without it the wait would last forever, since a stopped child does not exit.
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    // The short bound lets initialize give up after 200 milliseconds. It belongs to no single
    // library, so it is changed again right after the call and does not stay in force for later
    // tests.
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(200));
    std::shared_ptr<QV_Presets::Database> waiting(held.open());
    // Unlike the broken library, this one does not throw: the wait runs out and the reason is kept
    // for the list to draw.
    held.initialize(*waiting);
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(-1));
    rig.list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(waiting));
    EXPECT_EQ(rig.drawnTexts(), std::vector<std::string>{"Preset Database not accessible: Another program is using "
                                                         "the preset library and does not respond. It opens here when "
                                                         "freed."});
}

// A state wider than the list (why a library cannot be read is often long) wraps within the list's bounds instead of
// running past both its edges on one line.
TEST(PresetSelector, AStateWiderThanTheListWrapsWithinIt) {
    // A width of 12 pixels is too narrow for the text on one line. The origin away from zero also
    // catches a block placed relative to the list instead of in the same coordinates as its
    // bounds.
    Rig rig(numberedNames(3), {10, 20, 12, 200});
    std::shared_ptr<QV_Presets::Database> opening(rig.world.open());
    rig.list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(opening));
    Rig::RecordingContext context;
    rig.selector->draw(&context);
    // Nothing may arrive as a single line of text, because the state has to be drawn as one block
    // that can wrap.
    EXPECT_TRUE(context.drawn.empty());
    ASSERT_EQ(context.blocks.size(), 1u);
    EXPECT_EQ(context.blocks[0].text, "updating database...");
    const QV_Rect& block = context.blocks[0].rect;
    const QV_Rect& list = rig.selector->getBounds();
    EXPECT_TRUE(block.x >= list.x && block.x + block.w <= list.x + list.w && block.y >= list.y &&
                block.y + block.h <= list.y + list.h)
        << block.x << "," << block.y << " " << block.w << "x" << block.h;
}

}  // namespace PresetSelectorTests
